#pragma once

#include <QList>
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

// The account name of the running process (password database). Only an account without a
// name falls back to USERNAME, USER, LOGNAME: a variable anyone can set must not decide who
// is administrator.
QString userName(const QString &accountName, const QProcessEnvironment &environment);
QString userName();
// The name the password database gives the running process's account; empty when it has none.
QString accountName();

// COMPUTERNAME, else the host name.
QString computerName(const QProcessEnvironment &environment);
QString computerName();

// One IPv4 address of a network interface, with what the system says about the interface.
struct InterfaceAddress
{
    QString address; // dotted
    bool up = false;
    bool loopback = false;
};
QList<InterfaceAddress> interfaceIPv4Addresses();

// The local address the system would send from to reach `server` (a dotted IPv4 address): a UDP
// socket connected to it tells without sending anything. Empty when there is no route or the
// text is no address.
QString routeAddressTo(const QString &server);

// This PC's own address: the one routing to the server, else the first non-loopback IPv4
// address of an interface that is up, else a loopback address, else empty. The host name is no
// help: Debian resolves it to 127.0.1.1.
QString chooseOwnAddress(const QString &routeAddress, const QList<InterfaceAddress> &interfaces);
QString ownAddress(const QString &server);

// IPv4 addresses of the interfaces that are up and not loopback, in interface order.
QStringList interfaceAddresses();

} // namespace HostInfo
