#include "support/FakeServerPorts.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

FakeServerPort::FakeServerPort()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *socket = m_server.nextPendingConnection();
        if (!socket)
            return;
        if (m_wasConnected) { // one connection is all a case needs
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_wasConnected = true;
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onBytes(*socket, socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
}

void PlainTextPort::onBytes(QTcpSocket &client, const QByteArray &bytes)
{
    m_received += bytes;
    if (std::exchange(m_answered, true))
        return;
    client.write(m_answer);
    if (m_then == Then::HangUp)
        client.disconnectFromHost();
}

OpenSslPort::OpenSslPort(const sim::TlsMaterial &material, int minVersion, int maxVersion)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    BIO *certificateBio = BIO_new_mem_buf(material.certificatePem.constData(), int(material.certificatePem.size()));
    BIO *keyBio = BIO_new_mem_buf(material.privateKeyPem.constData(), int(material.privateKeyPem.size()));
    X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    // Security level 0 lets the old versions be served at all; the system's settings would not.
    const bool usable = context && certificate && key && SSL_CTX_use_certificate(context, certificate) == 1
                        && SSL_CTX_use_PrivateKey(context, key) == 1
                        && SSL_CTX_set_min_proto_version(context, minVersion) == 1
                        && SSL_CTX_set_max_proto_version(context, maxVersion) == 1
                        && SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0") == 1;
    X509_free(certificate);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!usable) {
        SSL_CTX_free(context);
        return;
    }
    SSL_CTX_set_security_level(context, 0);
    m_context = context;
    m_connection = SSL_new(context);
    m_fromClient = BIO_new(BIO_s_mem());
    m_toClient = BIO_new(BIO_s_mem());
    SSL_set_bio(m_connection, m_fromClient, m_toClient);
    SSL_set_accept_state(m_connection);
}

OpenSslPort::~OpenSslPort()
{
    SSL_free(m_connection); // and its two buffers
    SSL_CTX_free(m_context);
}

void OpenSslPort::onBytes(QTcpSocket &client, const QByteArray &bytes)
{
    if (!m_connection)
        return;
    BIO_write(m_fromClient, bytes.constData(), int(bytes.size()));
    if (!SSL_is_init_finished(m_connection))
        SSL_do_handshake(m_connection); // a failure leaves its alert in m_toClient
    if (SSL_is_init_finished(m_connection)) {
        char buffer[4096];
        int count = 0;
        while ((count = SSL_read(m_connection, buffer, sizeof buffer)) > 0)
            m_received.append(buffer, count);
    }
    sendPending(client);
}

void OpenSslPort::sendPending(QTcpSocket &client)
{
    char buffer[4096];
    int count = 0;
    while ((count = BIO_read(m_toClient, buffer, sizeof buffer)) > 0)
        client.write(buffer, count);
}
