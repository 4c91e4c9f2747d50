/*
 * Feeds command text to one reused libnftables context and turns what it buffered into a Status, a
 * listing or readable complaints. Both calls fetch both buffers, so one command's text does not
 * turn up in the next one's.
 */
#include "peers/server/backends/NftFirewall.h"

#include <QRegularExpression>

#include <nftables/libnftables.h>

NftFirewall::NftFirewall()
    : m_context(nft_ctx_new(NFT_CTX_DEFAULT))
{
    // Without buffering, libnftables would print to stdout and stderr instead of keeping the text
    // for the getters.
    nft_ctx_buffer_output(m_context);
    nft_ctx_buffer_error(m_context);
}

NftFirewall::~NftFirewall()
{
    nft_ctx_free(m_context);
}

Status NftFirewall::run(const QByteArray &batch)
{
    const bool done = nft_run_cmd_from_buffer(m_context, batch.constData()) == 0;
    (void)nft_ctx_get_output_buffer(m_context); // nothing to show, but it must not pile up
    const QString text = QString::fromLocal8Bit(nft_ctx_get_error_buffer(m_context));
    if (done)
        return Succeeded();
    const QStringList errors = ReadableNftErrors(text);
    // A refusal without any text still yields one reason.
    return Failure(errors.isEmpty() ? QStringList{QStringLiteral("nftables refused the change")} : errors);
}

std::optional<QByteArray> NftFirewall::output(const QByteArray &command)
{
    const bool done = nft_run_cmd_from_buffer(m_context, command.constData()) == 0;
    // The buffer belongs to the context, so the text is copied before the context is used again.
    const QByteArray printed = nft_ctx_get_output_buffer(m_context);
    (void)nft_ctx_get_error_buffer(m_context);
    return done ? std::optional<QByteArray>(printed) : std::nullopt;
}

QStringList ReadableNftErrors(const QString &text)
{
    static const QRegularExpression carets(QStringLiteral("^[\\s^~]*$"));
    QStringList readable;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || carets.match(line).hasMatch())
            continue;
        // "Error: …" or "netlink: Error: …", followed by the command it is about.
        if (line.contains(QLatin1String("Error:")) && i + 1 < lines.size() && !lines[i + 1].contains(QLatin1String("Error:"))
            && !carets.match(lines[i + 1]).hasMatch()) {
            // "Error: syntax error" followed by "add foo" becomes "Error: syntax error (bei: add
            // foo)"; the extra step then keeps the command from being listed again as a line of
            // its own.
            readable << line + QStringLiteral(" (bei: ") + lines[i + 1].trimmed() + u')';
            ++i;
        } else {
            readable << line;
        }
    }
    return readable;
}
