#pragma once

#include "common/SaidOnce.h"
#include "peers/server/core/ServerBackends.h"

#include <QHash>
#include <QString>

class ServerJournal;

// The agent password and the VNC password, each the first line of a file readable only by root
// (CredentialFile.h), each in plain text as the administrator types it. The consoles expect the
// VNC password pair-reversed (the form of their VNC text file), so it is reversed on the way
// out. A file in that older reversed form is still served as it stands when no plain file is
// there, with a note in the journal. Read at each request: a new password needs no restart.
class FileSecrets : public ServerSecrets
{
public:
    FileSecrets(QString agentFile, QString vncPlainFile, QString vncReversedFile, const ServerJournal &journal);

    std::optional<QString> agentPassword() const override;
    std::optional<QString> vncPassword() const override;

    // The files a request reads: the VNC one is the plain file unless only the older one is there.
    QString agentFile() const { return m_agentFile; }
    QString vncFile() const;

private:
    bool vncFileIsReversed() const;
    std::optional<QString> firstLine(const QString &path) const;

    QString m_agentFile;
    QString m_vncPlainFile;
    QString m_vncReversedFile;
    mutable bool m_toldReversedForm = false;
    const ServerJournal &m_journal;
    // Why each file could not be read the last time: the GINF rounds read the agent password for
    // every PC, and a missing file is journalled once, not 41 times a round.
    mutable SaidOnce m_problems;
};
