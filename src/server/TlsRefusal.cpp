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
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("Das Zertifikat ist von keiner vertrauten Stelle unterschrieben (SSLTrustStore).");
    default:
        return error.errorString();
    }
}
} // namespace

QString TlsRefusalText(const QList<QSslError> &errors, const QString &serverAddress)
{
    QStringList reasons;
    for (const QSslError &error : errors) {
        const QString reason = reasonFor(error, serverAddress.trimmed());
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!\r\rDas Zertifikat des Servers wurde abgelehnt:\r") + reasons.join(u'\r');
}
