#pragma once

#include "peers/server/core/ServerBackends.h"

#include <QObject>
#include <QString>

class ServerJournal;

// The daemon's side of the file exchange: each job goes to the file service
// (minipt-server-dateien, started by systemd for each connection to its socket), whose result
// becomes the reply and journal lines. The daemon itself never opens a home.
class FileService : public QObject, public FileActions
{
    Q_OBJECT
public:
    FileService(QString socketPath, const ServerJournal &journal, QObject *parent = nullptr);

    void start(const FileJob &job, std::function<void(const QString &antwort, const QString &summary)> done) override;

    static constexpr qsizetype MaxResultBytes = 4 * 1024 * 1024;

private:
    QString m_socketPath;
    const ServerJournal &m_journal;
};
