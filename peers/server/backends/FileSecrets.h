#pragma once

#include "common/SaidOnce.h"
#include "peers/server/core/ServerBackends.h"

#include <QHash>
#include <QString>

class ServerJournal;

// The agent password and the VNC text password, each the first line of a file readable only by
// root (CredentialFile.h). The VNC file holds the password as the console's VNC text file does (pairs reversed),
// and it is served as it stands. Read at each request: a new password needs no restart.
class FileSecrets : public ServerSecrets
{
public:
    FileSecrets(QString agentFile, QString vncFile, const ServerJournal &journal);

    std::optional<QString> agentPassword() const override;
    std::optional<QString> vncPassword() const override;

private:
    std::optional<QString> firstLine(const QString &path) const;

    QString m_agentFile;
    QString m_vncFile;
    const ServerJournal &m_journal;
    // Why each file could not be read the last time: the GINF rounds read the agent password for
    // every PC, and a missing file is journalled once, not 41 times a round.
    mutable SaidOnce m_problems;
};
