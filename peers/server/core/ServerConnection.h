#pragma once

#include "common/JsonObjectFramer.h"
#include "peers/server/core/ServerDispatch.h"

#include <QObject>

class QTcpSocket;
class ServerJournal;

// One console's connection: unframed JSON objects in, one reply per request that waits for
// one. A console may hold it for the whole lesson. What a hostile peer could use to make the
// daemon hold memory without bound ends the connection: an object over 1 MiB, nesting deeper
// than 32, or replies piling up because the peer does not read them.
class ServerConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxObjectBytes = 1024 * 1024;
    static constexpr int MaxNesting = 32;
    static constexpr qsizetype MaxUnreadReplyBytes = 1024 * 1024;
    // Broken requests journalled per connection; a flood of them is counted, not copied.
    static constexpr int JournalledJunk = 3;

    // confirmEveryRequest: answer the requests no console waits for as well (ServerConfig.h).
    ServerConnection(QTcpSocket *socket, bool encrypted, bool confirmEveryRequest, ServerDispatch &dispatch,
                     const ServerJournal &journal, QObject *parent = nullptr);

    QString peerText() const { return m_peerText; }

Q_SIGNALS:
    // The connection is closed; emitted once. The owner deletes it later, not inside.
    void finished();

private:
    void onReadyRead();
    void handle(const QByteArray &object);
    void reply(const QByteArray &text);
    void junk(const QString &what, const QByteArray &bytes);
    void drop(const QString &why);

    QTcpSocket *m_socket;
    ServerDispatch &m_dispatch;
    const ServerJournal &m_journal;
    JsonObjectFramer m_framer;
    ClientSession m_session;
    QString m_peerText;
    bool m_confirmEveryRequest;
    int m_junk = 0;
    bool m_finished = false;
};
