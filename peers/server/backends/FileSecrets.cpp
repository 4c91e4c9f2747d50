#include "peers/server/backends/FileSecrets.h"

#include "common/ReversePairs.h"
#include "common/TextTrim.h"
#include "peers/server/core/CredentialFile.h"
#include "peers/server/core/ServerJournal.h"

#include <QFile>

#include <utility>

namespace {
constexpr qint64 LongestSecretFile = 4096;
} // namespace

FileSecrets::FileSecrets(QString agentFile, QString vncPlainFile, QString vncReversedFile, const ServerJournal &journal)
    : m_agentFile(std::move(agentFile))
    , m_vncPlainFile(std::move(vncPlainFile))
    , m_vncReversedFile(std::move(vncReversedFile))
    , m_journal(journal)
{
}

std::optional<QString> FileSecrets::firstLine(const QString &path) const
{
    const QString chosen = CredentialFile(path);
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString problem = QStringLiteral("%1: %2").arg(chosen, file.errorString());
        if (m_problems.isNew(chosen, problem))
            m_journal.warning(problem);
        return std::nullopt;
    }
    m_problems.over(chosen);
    const QByteArray content = file.read(LongestSecretFile);
    return QString::fromUtf8(TrimBlanksAndControls(content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n'))));
}

std::optional<QString> FileSecrets::agentPassword() const
{
    return firstLine(m_agentFile);
}

bool FileSecrets::vncFileIsReversed() const
{
    return !QFile::exists(CredentialFile(m_vncPlainFile)) && QFile::exists(CredentialFile(m_vncReversedFile));
}

QString FileSecrets::vncFile() const
{
    return vncFileIsReversed() ? m_vncReversedFile : m_vncPlainFile;
}

std::optional<QString> FileSecrets::vncPassword() const
{
    if (!vncFileIsReversed()) {
        const std::optional<QString> plain = firstLine(m_vncPlainFile);
        if (!plain)
            return std::nullopt;
        return QString::fromUtf8(ReversePairs(plain->toUtf8()));
    }
    if (!std::exchange(m_toldReversedForm, true))
        m_journal.note(QStringLiteral("%1 holds the VNC password in the older pair-reversed form and is served as it "
                                      "stands; write the plain password into %2 instead")
                           .arg(m_vncReversedFile, m_vncPlainFile));
    return firstLine(m_vncReversedFile);
}
