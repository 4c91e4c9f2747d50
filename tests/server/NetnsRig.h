#pragma once
// Network namespaces made by the test inside its own private one (private_network_main.cpp):
// the test process is the router (and the server), each further namespace a host joined to it
// by a veth pair. A namespace is held by a file descriptor, so it goes when the test ends.

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

// Starts a program in the router's namespace (the test's own), or in a host's.
inline void StartProgram(QProcess &process, const QStringList &command, int hostNamespace = -1)
{
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (hostNamespace >= 0) {
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("--net=/proc/%1/fd/%2").arg(QCoreApplication::applicationPid()).arg(hostNamespace));
        program = QStringLiteral("nsenter");
    }
    process.start(program, arguments);
}

// Runs a program to its end in the router's namespace, or in a host's.
inline bool RunProgram(const QStringList &command, int hostNamespace = -1)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    StartProgram(process, command, hostNamespace);
    const QString program = process.program();
    const QStringList arguments = process.arguments();
    const bool done = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(done) << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << ": "
                      << process.readAll().toStdString();
    return done;
}

// Runs `work` on a thread that has entered the namespace; a socket made there stays in it.
template<typename Work>
auto InNamespace(int namespaceFd, Work work)
{
    decltype(work()) result{};
    std::thread thread([&] {
        if (setns(namespaceFd, CLONE_NEWNET) == 0)
            result = work();
    });
    thread.join();
    return result;
}

class Host
{
public:
    Host() = default;
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;
    ~Host()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // A new namespace joined to the router: the host at `address`/24, the router at `gateway` on
    // the other end (link name `link` in the router), the host's default route through it.
    bool create(const QString &link, const QString &address, const QString &gateway)
    {
        std::thread thread([this] {
            if (unshare(CLONE_NEWNET) == 0)
                m_fd = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        });
        thread.join();
        if (m_fd < 0)
            return false;
        const QString pid = QString::number(QCoreApplication::applicationPid());
        return RunProgram({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("eth0"),
                           QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), link,
                           QStringLiteral("netns"), pid},
                          m_fd)
               && RunProgram({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/24"),
                              QStringLiteral("dev"), QStringLiteral("eth0")},
                             m_fd)
               && RunProgram({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"), QStringLiteral("up")}, m_fd)
               && RunProgram({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}, m_fd)
               && RunProgram({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), gateway + QStringLiteral("/24"),
                              QStringLiteral("dev"), link})
               && RunProgram({QStringLiteral("ip"), QStringLiteral("link"), QStringLiteral("set"), link, QStringLiteral("up")})
               && RunProgram({QStringLiteral("ip"), QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("default"),
                              QStringLiteral("via"), gateway},
                             m_fd);
    }

    // An IPv6 address on the same link, the router's end at `gateway`, the host's default route
    // through it. Without duplicate detection, so the addresses can be used at once.
    bool addIpv6(const QString &link, const QString &address, const QString &gateway)
    {
        const QString nodad = QStringLiteral("nodad");
        return RunProgram({QStringLiteral("ip"), QStringLiteral("-6"), QStringLiteral("addr"), QStringLiteral("add"),
                           address + QStringLiteral("/64"), QStringLiteral("dev"), QStringLiteral("eth0"), nodad},
                          m_fd)
               && RunProgram({QStringLiteral("ip"), QStringLiteral("-6"), QStringLiteral("addr"), QStringLiteral("add"),
                              gateway + QStringLiteral("/64"), QStringLiteral("dev"), link, nodad})
               && RunProgram({QStringLiteral("ip"), QStringLiteral("-6"), QStringLiteral("route"), QStringLiteral("add"),
                              QStringLiteral("default"), QStringLiteral("via"), gateway},
                             m_fd);
    }

    // One more address on the host's link (with its prefix), as a pupil adds one.
    bool addAddress(const QString &addressWithPrefix)
    {
        return RunProgram({QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"), addressWithPrefix,
                           QStringLiteral("dev"), QStringLiteral("eth0"), QStringLiteral("nodad")},
                          m_fd);
    }

    int fd() const { return m_fd; }

    // A listening TCP socket on the host; connections complete in its backlog, nobody accepts.
    int listen(const QString &address, quint16 port)
    {
        return InNamespace(m_fd, [&] {
            const Endpoint where = endpoint(address, port);
            const int s = socket(where.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            if (bind(s, where.address(), where.length) != 0 || ::listen(s, 128) != 0) {
                close(s);
                return -1;
            }
            return s;
        });
    }

    // NoAnswer first: it is also what a thread that could not enter the namespace reports.
    enum class Connect { NoAnswer, Made, Refused };

    // How a TCP connection from this host to address:port ends within the time: made, refused
    // at once (a reset or an ICMP error), or still waiting for an answer. `from`: the source
    // address to take, if not the one the host's routes choose.
    Connect connect(const QString &address, quint16 port, int timeoutMs = 2000, const QString &from = {})
    {
        return InNamespace(m_fd, [&] {
            const Endpoint where = endpoint(address, port);
            const int s = socket(where.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            Connect outcome = Connect::Refused;
            if (!from.isEmpty()) {
                const Endpoint source = endpoint(from, 0);
                if (bind(s, source.address(), source.length) != 0) {
                    close(s);
                    return Connect::NoAnswer;
                }
            }
            if (::connect(s, where.address(), where.length) == 0) {
                outcome = Connect::Made;
            } else if (errno == EINPROGRESS) {
                pollfd waiting{s, POLLOUT, 0};
                int error = 0;
                socklen_t length = sizeof error;
                if (poll(&waiting, 1, timeoutMs) != 1)
                    outcome = Connect::NoAnswer;
                else if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                    outcome = Connect::Made;
            }
            close(s);
            return outcome;
        });
    }
    bool canConnect(const QString &address, quint16 port, int timeoutMs = 2000)
    {
        return connect(address, port, timeoutMs) == Connect::Made;
    }

    // A UDP socket of the host connected to address:port, kept for several exchanges: one flow
    // for the kernel's connection tracking, as a resolver library that keeps its port makes.
    int datagramFlow(const QString &address, quint16 port)
    {
        return InNamespace(m_fd, [&] {
            const Endpoint where = endpoint(address, port);
            const int s = socket(where.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (s >= 0 && ::connect(s, where.address(), where.length) != 0) {
                close(s);
                return -1;
            }
            return s;
        });
    }
    // One datagram on such a flow and the first answer within the time.
    static std::optional<QByteArray> exchangeOn(int flow, const QByteArray &datagram, int timeoutMs = 2000)
    {
        pollfd waiting{flow, POLLIN, 0};
        if (send(flow, datagram.constData(), size_t(datagram.size()), 0) != datagram.size() || poll(&waiting, 1, timeoutMs) != 1)
            return std::nullopt;
        QByteArray buffer(65536, '\0');
        const ssize_t got = recv(flow, buffer.data(), size_t(buffer.size()), 0);
        return got >= 0 ? std::optional<QByteArray>(buffer.left(got)) : std::nullopt;
    }

    // Sends one datagram from this host to address:port and returns the first answer, if one
    // comes within the time.
    std::optional<QByteArray> exchangeDatagram(const QString &address, quint16 port, const QByteArray &datagram,
                                               int timeoutMs = 2000)
    {
        return InNamespace(m_fd, [&]() -> std::optional<QByteArray> {
            const Endpoint where = endpoint(address, port);
            const int s = socket(where.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0);
            std::optional<QByteArray> answer;
            pollfd waiting{s, POLLIN, 0};
            if (::connect(s, where.address(), where.length) == 0
                && send(s, datagram.constData(), size_t(datagram.size()), 0) == datagram.size() && poll(&waiting, 1, timeoutMs) == 1) {
                QByteArray buffer(65536, '\0');
                const ssize_t got = recv(s, buffer.data(), size_t(buffer.size()), 0);
                if (got >= 0)
                    answer = buffer.left(got);
            }
            close(s);
            return answer;
        });
    }

private:
    // An IPv4 or IPv6 socket address, as the text says.
    struct Endpoint
    {
        sockaddr_storage storage{};
        socklen_t length = 0;
        int family() const { return storage.ss_family; }
        const sockaddr *address() const { return reinterpret_cast<const sockaddr *>(&storage); }
    };
    static Endpoint endpoint(const QString &address, quint16 port)
    {
        Endpoint where;
        if (address.contains(u':')) {
            auto *six = reinterpret_cast<sockaddr_in6 *>(&where.storage);
            six->sin6_family = AF_INET6;
            six->sin6_port = htons(port);
            inet_pton(AF_INET6, address.toLatin1().constData(), &six->sin6_addr);
            where.length = sizeof(sockaddr_in6);
        } else {
            auto *four = reinterpret_cast<sockaddr_in *>(&where.storage);
            four->sin_family = AF_INET;
            four->sin_port = htons(port);
            inet_pton(AF_INET, address.toLatin1().constData(), &four->sin_addr);
            where.length = sizeof(sockaddr_in);
        }
        return where;
    }

    int m_fd = -1;
};
