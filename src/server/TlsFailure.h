#pragma once

#include <QList>
#include <QSslError>
#include <QString>

#include <optional>

// Why a TLS connection to the server did not come about.
struct TlsFailure
{
    enum class Kind {
        CertificateRefused, // it does not verify, or it does not name the server
        OldProtocol,        // the server offers only versions older than TLS 1.2
        NotTls,             // what came back, if anything, was not TLS
    };
    Kind kind = Kind::NotTls;
    QList<QSslError> certificateErrors; // for CertificateRefused
};

// What a failed handshake says about the server, read from the TLS library's own words: Qt hands
// on OpenSSL's reason text and nothing else. nullopt when they say neither.
std::optional<TlsFailure::Kind> HandshakeFailureKind(const QString &libraryText);
