#pragma once

#include <QByteArray>
#include <QString>

// The credentials and passwords of this run, read by the request builders and the viewer start.
struct LoginValues
{
    QString SessionUser;     // Windows user name, or the name typed in the login dialog
    QString SessionPassword; // typed in the login dialog; empty without one
    QString SessionToken;    // TOKEN of the accepted AUTH reply
    int TokenMinutes = 0;    // TOKENTIME of the accepted AUTH reply
    QByteArray ZWPasswort;   // the agent password (password file or server)
    QByteArray VncPassword;  // the viewer password from the server, in its pair-reversed form
};
