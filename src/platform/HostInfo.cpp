#include "platform/HostInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <arpa/inet.h>
#include <netdb.h>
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

QString accountName()
{
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}
} // namespace

QString userName(const QProcessEnvironment &environment)
{
    const QString fromEnvironment = firstSet(environment, {"USERNAME", "USER", "LOGNAME"});
    return fromEnvironment.isEmpty() ? accountName() : fromEnvironment;
}

QString userName()
{
    return userName(QProcessEnvironment::systemEnvironment());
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

QString ownAddress()
{
    std::array<char, 256> hostName{};
    if (gethostname(hostName.data(), hostName.size() - 1) != 0)
        return {};

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *results = nullptr;
    if (getaddrinfo(hostName.data(), nullptr, &hints, &results) != 0 || !results)
        return {};

    QString address;
    for (const addrinfo *entry = results; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        std::array<char, INET_ADDRSTRLEN> dotted{};
        if (inet_ntop(AF_INET, &ipv4->sin_addr, dotted.data(), dotted.size()))
            address = QString::fromLatin1(dotted.data());
        break;
    }
    freeaddrinfo(results);
    return address;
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
