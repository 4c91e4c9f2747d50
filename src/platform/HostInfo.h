#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the operating system tells about the machine and the user running the console. The
// overloads that take an environment let callers (and tests) decide where names come from.
namespace HostInfo {

// The value of the variable `name`, whatever the case of the letters on either side; an
// exact match wins over one that differs only in case. Empty when not set.
QString environmentValue(const QProcessEnvironment &environment, const QString &name);
QString environmentValue(const QString &name);

// USERNAME, else USER, else LOGNAME, else the account name of the running user.
QString userName(const QProcessEnvironment &environment);
QString userName();

// COMPUTERNAME, else the host name.
QString computerName(const QProcessEnvironment &environment);
QString computerName();

// The first IPv4 address the own host name resolves to, dotted; empty when it does not resolve.
QString ownAddress();

// IPv4 addresses of the interfaces that are up and not loopback, in interface order.
QStringList interfaceAddresses();

} // namespace HostInfo
