#include "common/Journal.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

void Journal::WriteToStandardError(const QString &line)
{
    // A person at a terminal (minipt-server --check) reads the text; the prefix is for journald.
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    QByteArray whole = line.toUtf8() + '\n';
    if (terminal && whole.startsWith('<') && whole.indexOf('>') == 2)
        whole.remove(0, 3);
    // One write per line: journald takes what arrives between two line breaks as one entry.
    std::fwrite(whole.constData(), 1, std::size_t(whole.size()), stderr);
    std::fflush(stderr);
}

QString Journal::Clean(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        // C0 and C1 controls, and the Unicode line and paragraph separators a viewer may break at.
        if (c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            c = u'?';
    }
    return clean;
}

Journal::Journal(Writer writer, RateLimiter limiter)
    : m_writer(std::move(writer))
    , m_limiter(std::move(limiter))
{
}

void Journal::write(JournalPriority priority, const QString &text) const
{
    m_writer(u'<' + QString::number(int(priority)) + u'>' + Clean(text));
}

void Journal::limited(JournalPriority priority, const QString &key, const QString &text) const
{
    const std::optional<int> heldBack = m_limiter.admit(key);
    if (!heldBack)
        return;
    write(priority, *heldBack > 0 ? QStringLiteral("%1; %2 weitere seither").arg(text).arg(*heldBack) : text);
}
