#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sim {

struct TlsMaterial
{
    QByteArray caCertificatePem;
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

// What the server certificate says about whom it belongs to.
struct CertificateNames
{
    QString commonName = QStringLiteral("127.0.0.1");
    // In OpenSSL's configuration form ("IP:127.0.0.1,DNS:localhost"); empty: no subjectAltName.
    QString subjectAltName = QStringLiteral("IP:127.0.0.1,DNS:localhost");
};

// A fresh CA and a server certificate signed by it, by default for 127.0.0.1 (and "localhost"),
// made with elliptic-curve keys so that start-up stays fast. Nothing is written to disk here.
std::optional<TlsMaterial> makeTlsMaterial(QString *error, const CertificateNames &names = {});

} // namespace sim
