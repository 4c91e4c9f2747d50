/*
 * Decides whether a certificate names a server by comparing the wanted name with the certificate's
 * subjectAltName entries. Input that parses as an IP address is compared with the IP entries
 * alone; any other input is brought to one canonical spelling and compared with the DNS entries,
 * wildcards included.
 */
#include "server/ServerCertificateName.h"

#include <QHostAddress>
#include <QMultiMap>
#include <QUrl>

#include <algorithm>

namespace {
// A DNS name compared as DNS compares it: letters without case, a final dot left off.
QString canonicalHostName(const QString &name)
{
    // An invalid name comes back from toAce empty, which the callers treat as no match.
    // "Schule.Example." becomes "schule.example".
    QString ace = QString::fromLatin1(QUrl::toAce(name)).toLower();
    if (ace.endsWith(u'.'))
        ace.chop(1);
    return ace;
}

bool dnsEntryMatches(const QString &entry, const QString &host)
{
    if (!entry.startsWith(QLatin1String("*."))) {
        const QString name = canonicalHostName(entry);
        return !name.isEmpty() && name == host;
    }
    // The wildcard covers exactly the first label, and never a name directly below the top level.
    const QString parent = canonicalHostName(entry.mid(2));
    // For "*.schule.example", "pc.schule.example" matches, while "a.pc.schule.example" leaves
    // "pc.schule.example" after its first dot and fails.
    const qsizetype firstDot = host.indexOf(u'.');
    return parent.contains(u'.') && firstDot > 0 && QStringView(host).mid(firstDot + 1) == parent;
}
} // namespace

bool CertificateNamesServer(const QSslCertificate &certificate, const QString &serverAddress)
{
    const QString wanted = serverAddress.trimmed();
    if (certificate.isNull() || wanted.isEmpty())
        return false;
    const QMultiMap<QSsl::AlternativeNameEntryType, QString> names = certificate.subjectAlternativeNames();
    const QHostAddress address(wanted);
    if (!address.isNull()) {
        const QList<QString> entries = names.values(QSsl::AlternativeNameEntryType::IpAddressEntry);
        return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
            return QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion);
        });
    }
    const QString host = canonicalHostName(wanted);
    const QList<QString> entries = names.values(QSsl::AlternativeNameEntryType::DnsEntry);
    return !host.isEmpty() && std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        return dnsEntryMatches(entry, host);
    });
}
