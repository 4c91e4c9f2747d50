#pragma once

#include "common/Result.h"

#include <QByteArray>

class QSslCertificate;

// Whether the private key (PEM) belongs to the certificate. A key of another certificate loads
// without complaint and fails only at the first console's handshake, after the unit has counted
// as started; the start and --check refuse it instead.
Status CheckKeyPair(const QSslCertificate &certificate, const QByteArray &keyPem);
