#pragma once

#include "TlsMaterial.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

struct bio_st;
struct ssl_ctx_st;
struct ssl_st;

// Stand-ins for what a misconfigured server daemon may have listening on its TLS port, on
// 127.0.0.1 and an ephemeral port. Each serves one connection and records what it received and
// whether the console has closed that connection again.
class FakeServerPort : public QObject
{
public:
    quint16 port() const { return m_server.serverPort(); }
    bool wasConnected() const { return m_wasConnected; }
    // The connection has been closed again (by the console, unless this server hangs up itself).
    bool isClosed() const { return m_wasConnected && !m_client; }
    // What the console sent: plain bytes, or for TLS what it sent once the handshake was done.
    QByteArray received() const { return m_received; }

protected:
    FakeServerPort();
    virtual void onBytes(QTcpSocket &client, const QByteArray &bytes) = 0;
    QByteArray m_received;

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    bool m_wasConnected = false;
};

// A server that speaks no TLS: to the first bytes it gets it answers a plain text (or nothing),
// and then waits for more or hangs up.
class PlainTextPort : public FakeServerPort
{
public:
    enum class Then { Wait, HangUp };

    explicit PlainTextPort(QByteArray answer = {}, Then then = Then::Wait)
        : m_answer(std::move(answer))
        , m_then(then)
    {
    }

private:
    void onBytes(QTcpSocket &client, const QByteArray &bytes) override;
    QByteArray m_answer;
    Then m_then;
    bool m_answered = false;
};

// A TLS server made with OpenSSL itself, limited to the given protocol versions (TLS1_VERSION …),
// so that one can serve TLS 1.0 only, which Qt no longer offers. The handshake runs over memory
// buffers on the event loop, never blocking.
class OpenSslPort : public FakeServerPort
{
public:
    OpenSslPort(const sim::TlsMaterial &material, int minVersion, int maxVersion);
    ~OpenSslPort() override;

    // The certificate, key and versions were taken.
    bool isUsable() const { return m_context != nullptr; }

private:
    void onBytes(QTcpSocket &client, const QByteArray &bytes) override;
    void sendPending(QTcpSocket &client);

    ssl_ctx_st *m_context = nullptr;
    ssl_st *m_connection = nullptr;
    bio_st *m_fromClient = nullptr; // owned by m_connection
    bio_st *m_toClient = nullptr;   // owned by m_connection
};
