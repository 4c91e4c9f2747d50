#pragma once
// DNS in the test's network namespaces: resolvers are dnsmasq processes started in a host's
// namespace, and a PC asks them with a hand-made A query over UDP, so the test sees the
// answer's code and addresses as the PC's resolver library would.

#include "NetnsRig.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

struct DnsAnswer
{
    int rcode = -1; // 0 an answer, 3 no such name
    QStringList addresses;
};

namespace dns_detail {

constexpr quint16 QueryId = 0x4d50;

// A name at `at`: labels, or a pointer into the message; where the record goes on after it.
inline std::optional<qsizetype> skipName(const QByteArray &message, qsizetype at)
{
    while (at < message.size()) {
        const auto length = quint8(message[at]);
        if (length == 0)
            return at + 1;
        if ((length & 0xc0) == 0xc0)
            return at + 2;
        at += 1 + length;
    }
    return std::nullopt;
}

inline int word(const QByteArray &message, qsizetype at)
{
    return (quint8(message[at]) << 8) | quint8(message[at + 1]);
}

} // namespace dns_detail

inline QByteArray DnsQueryForA(const QString &name)
{
    // Id, recursion desired, one question.
    QByteArray query("\x4d\x50\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
    for (const QString &label : name.split(u'.'))
        query += char(label.size()) + label.toLatin1();
    return query + QByteArray("\x00\x00\x01\x00\x01", 5); // end of name, type A, class IN
}

// Nothing for a datagram that is not the answer to our query or is cut short.
inline std::optional<DnsAnswer> ReadDnsAnswer(const QByteArray &message)
{
    using namespace dns_detail;
    if (message.size() < 12 || word(message, 0) != QueryId || !(quint8(message[2]) & 0x80))
        return std::nullopt;
    DnsAnswer answer;
    answer.rcode = quint8(message[3]) & 0x0f;
    const int records = word(message, 6);
    std::optional<qsizetype> at = skipName(message, 12);
    if (!at)
        return std::nullopt;
    *at += 4; // type and class of the question
    for (int i = 0; i < records; ++i) {
        at = skipName(message, *at);
        if (!at || *at + 10 > message.size())
            return std::nullopt;
        const int type = word(message, *at);
        const int length = word(message, *at + 8);
        *at += 10;
        if (*at + length > message.size())
            return std::nullopt;
        if (type == 1 && length == 4) {
            answer.addresses << QStringLiteral("%1.%2.%3.%4")
                                    .arg(quint8(message[*at]))
                                    .arg(quint8(message[*at + 1]))
                                    .arg(quint8(message[*at + 2]))
                                    .arg(quint8(message[*at + 3]));
        }
        *at += length;
    }
    return answer;
}

// What `pc` gets when it asks the resolver at `server` for `name`; nothing when no answer comes.
inline std::optional<DnsAnswer> LookUp(Host &pc, const QString &name, const QString &server)
{
    const std::optional<QByteArray> reply = pc.exchangeDatagram(server, 53, DnsQueryForA(name));
    return reply ? ReadDnsAnswer(*reply) : std::nullopt;
}

// A dnsmasq answering on one address of a host, with nothing of this machine's configuration;
// `rules` are its options for names (--address, --host-record, --server).
class Resolver
{
public:
    Resolver() { m_process.setProcessChannelMode(QProcess::MergedChannels); }
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;
    ~Resolver()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    bool start(const Host &host, const QString &address, const QStringList &rules)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (program.isEmpty()) {
            ADD_FAILURE() << "dnsmasq is needed (scripts/install-deps brings dnsmasq-base)";
            return false;
        }
        // As the account that runs the test: in a namespace of one account there is no other.
        const QStringList command = QStringList{program, QStringLiteral("--keep-in-foreground"),
                                                QStringLiteral("--conf-file=/dev/null"), QStringLiteral("--no-resolv"),
                                                QStringLiteral("--no-hosts"), QStringLiteral("--user=root"),
                                                QStringLiteral("--bind-interfaces"), QStringLiteral("--listen-address=") + address,
                                                QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                                                QStringLiteral("--log-facility=-"), QStringLiteral("--log-queries")}
                                    + rules;
        StartProgram(m_process, command, host.fd());
        const bool started = QTest::qWaitFor(
            [&] { return m_process.state() == QProcess::NotRunning || m_process.peek(1 << 16).contains("started, version"); }, 10000);
        const bool running = started && m_process.state() == QProcess::Running;
        EXPECT_TRUE(running) << m_process.readAll().toStdString();
        return running;
    }

    // What it logged: each query and where it went.
    QString log() { return QString::fromLocal8Bit(m_process.peek(1 << 20)); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
