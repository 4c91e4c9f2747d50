#pragma once

#include "server/TlsFailure.h"

#include <QString>
#include <QStringList>

// Why the TLS connection to the server failed, in words a teacher can pass on to the
// administrator, one reason a line. serverAddress is the address or name the console asked for;
// the certificate must name it.
QStringList TlsFailureReasons(const TlsFailure &failure, const QString &serverAddress);

// The message for the teacher: the failed login and the reasons.
QString TlsRefusalText(const TlsFailure &failure, const QString &serverAddress);
