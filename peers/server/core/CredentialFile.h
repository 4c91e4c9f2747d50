#pragma once

#include <QString>

// A root-only file the daemon reads (a password, the TLS key). Under systemd the unit hands
// such files over as credentials (LoadCredential=), so the daemon's own user needs no read
// access to /etc: a file of the same name in $CREDENTIALS_DIRECTORY wins over the path.
QString CredentialFile(const QString &path);
