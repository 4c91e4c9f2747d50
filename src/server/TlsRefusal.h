#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// Why the server's certificate was refused, in words a teacher can pass on to the administrator.
// serverAddress is the address or name the console asked for; the certificate must name it.
QString TlsRefusalText(const QList<QSslError> &errors, const QString &serverAddress);
