/*
 * Puts a failed TLS connection into German sentences for a message. TlsRefusalText writes the
 * heading and joins the list that TlsFailureReasons builds: one fixed sentence for either protocol
 * failure, or, for a refused certificate, one sentence per distinct error, worded by reasonFor.
 */
#include "server/TlsRefusal.h"

#include <QHostAddress>
#include <QStringList>

namespace {
QString reasonFor(const QSslError &error, const QString &serverAddress)
{
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        // The usual mistake: a certificate made for the server's name while the console
        // connects by address (or the other way round).
        return QHostAddress(serverAddress).isNull()
                   ? QStringLiteral("Das Zertifikat nennt den Server %1 nicht (DNS-Eintrag in subjectAltName fehlt).")
                         .arg(serverAddress)
                   : QStringLiteral("Das Zertifikat nennt die Adresse %1 nicht (IP-Eintrag in subjectAltName fehlt).")
                         .arg(serverAddress);
    case QSslError::CertificateExpired:
        return QStringLiteral("Das Zertifikat ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("Das Zertifikat ist noch nicht gültig (Uhrzeit prüfen).");
    // These five codes share one sentence, which lets the duplicate check in TlsFailureReasons
    // merge them.
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("Das Zertifikat ist von keiner vertrauten Stelle unterschrieben (SSLTrustStore).");
    // Any other error keeps Qt's own description, so this line may be in another language than the
    // rest.
    default:
        return error.errorString();
    }
}
} // namespace

QStringList TlsFailureReasons(const TlsFailure &failure, const QString &serverAddress)
{
    switch (failure.kind) {
    case TlsFailure::Kind::OldProtocol:
        return {QStringLiteral("Der Server spricht kein TLS 1.2 oder neuer")};
    case TlsFailure::Kind::NotTls:
        return {QStringLiteral("Der Server antwortet nicht mit TLS")};
    case TlsFailure::Kind::CertificateRefused:
        break;
    }
    QStringList reasons;
    for (const QSslError &error : failure.certificateErrors) {
        const QString reason = reasonFor(error, serverAddress.trimmed());
        // UnableToGetLocalIssuerCertificate and UnableToVerifyFirstCertificate reported together
        // give one line, not two.
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return reasons;
}

QString TlsRefusalText(const TlsFailure &failure, const QString &serverAddress)
{
    QString text = QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!\r\r");
    if (failure.kind == TlsFailure::Kind::CertificateRefused)
        text += QStringLiteral("Das Zertifikat des Servers wurde abgelehnt:\r");
    // A refused certificate with an empty error list leaves only the heading and the introduction.
    return text + TlsFailureReasons(failure, serverAddress).join(u'\r');
}
