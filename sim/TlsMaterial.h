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

// A fresh CA and a server certificate signed by it, for 127.0.0.1 (and "localhost"), made with
// elliptic-curve keys so that start-up stays fast. Nothing is written to disk here.
std::optional<TlsMaterial> makeTlsMaterial(QString *error);

} // namespace sim
