#pragma once

#include "common/Result.h"

#include <QString>

// A root-only file the daemon reads (a password, the TLS key). Under systemd the unit hands
// such files over as credentials (LoadCredential=), so the daemon's own user needs no read
// access to /etc: a file of the same name in $CREDENTIALS_DIRECTORY wins over the path.
QString CredentialFile(const QString &path);

// Whether such a file can serve: it exists, can be read, belongs to root or to the daemon's own
// user, and no other account may read it or change it. The start and --check refuse otherwise: a
// password any pupil account on the server can read is no password.
Status CheckCredentialFile(const QString &path);
