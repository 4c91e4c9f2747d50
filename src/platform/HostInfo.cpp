#include "platform/HostInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace HostInfo {

QString environmentValue(const QProcessEnvironment &environment, const QString &name)
{
    if (environment.contains(name))
        return environment.value(name);
    const QStringList keys = environment.keys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    return {};
}

QString environmentValue(const QString &name)
{
    return environmentValue(QProcessEnvironment::systemEnvironment(), name);
}

namespace {
QString firstSet(const QProcessEnvironment &environment, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QString value = environmentValue(environment, QString::fromLatin1(name));
        if (!value.isEmpty())
            return value;
    }
    return {};
}
} // namespace

QString accountName()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString userName(const QString &account, const QProcessEnvironment &environment)
{
    if (!account.isEmpty())
        return account;
    return firstSet(environment, {"USERNAME", "USER", "LOGNAME"});
}

QString userName()
{
    return userName(accountName(), QProcessEnvironment::systemEnvironment());
}

QString computerName(const QProcessEnvironment &environment)
{
    const QString fromEnvironment = firstSet(environment, {"COMPUTERNAME"});
    return fromEnvironment.isEmpty() ? QSysInfo::machineHostName() : fromEnvironment;
}

QString computerName()
{
    return computerName(QProcessEnvironment::systemEnvironment());
}

namespace {
bool isLoopback(const QString &address)
{
    return address.startsWith(QLatin1String("127."));
}
} // namespace

QList<InterfaceAddress> interfaceIPv4Addresses()
{
    QList<InterfaceAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append({entry.ip().toString(), flags.testFlag(QNetworkInterface::IsUp),
                                  flags.testFlag(QNetworkInterface::IsLoopBack)});
        }
    }
    return addresses;
}

QString routeAddressTo(const QString &server)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9); // any port: a UDP connect only picks the route, nothing is sent
    if (inet_pton(AF_INET, server.trimmed().toLatin1().constData(), &target.sin_addr) != 1)
        return {};
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    QString address;
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof(target)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0) {
        std::array<char, INET_ADDRSTRLEN> dotted{};
        if (local.sin_addr.s_addr != htonl(INADDR_ANY)
            && inet_ntop(AF_INET, &local.sin_addr, dotted.data(), dotted.size()))
            address = QString::fromLatin1(dotted.data());
    }
    ::close(fd);
    return address;
}

QString chooseOwnAddress(const QString &routeAddress, const QList<InterfaceAddress> &interfaces)
{
    if (!routeAddress.isEmpty() && !isLoopback(routeAddress))
        return routeAddress;
    for (const InterfaceAddress &entry : interfaces) {
        if (entry.up && !entry.loopback && !isLoopback(entry.address))
            return entry.address;
    }
    if (!routeAddress.isEmpty())
        return routeAddress;
    for (const InterfaceAddress &entry : interfaces) {
        if (entry.up)
            return entry.address;
    }
    return {};
}

QString ownAddress(const QString &server)
{
    return chooseOwnAddress(routeAddressTo(server), interfaceIPv4Addresses());
}

QStringList interfaceAddresses()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses << entry.ip().toString();
        }
    }
    return addresses;
}

} // namespace HostInfo
