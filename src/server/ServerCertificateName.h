#pragma once

#include <QSslCertificate>
#include <QString>

// Whether the server's certificate names the server the way the console addresses it
// (`ServerIP`): an address only by an IP entry of its subjectAltName, a host name only by a DNS
// entry there ("*.schule.example" stands for one label). The common name does not count, nor a
// DNS entry that spells an address: certificates made that way are meant for something else, and
// Qt's own check, which accepts both, would let them through.
bool CertificateNamesServer(const QSslCertificate &certificate, const QString &serverAddress);
