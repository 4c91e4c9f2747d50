// The console's TLS link against servers this test starts on loopback: certificates from the
// trusted CA that do or do not name the server in their subjectAltName, a server that speaks only
// TLS 1.0, and servers that speak no TLS at all. The real window runs offscreen with scripted
// modals; every failure must be told with its reason, at once, with the socket closed.
#include "base/ui/MainMenu.h"
#include "server/ServerLink.h"
#include "support/ConsoleFixture.h"
#include "support/FakeServerPorts.h"

#include "TlsMaterial.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QTest>

#include <openssl/ssl.h>

#include <gtest/gtest.h>

namespace {

const QString AuthFailed = QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!\r\r");

// A console with TLS on towards serverIp:port, trusting the CA in caPem.
class TlsConsole
{
public:
    TlsConsole(const QString &serverIp, quint16 port, const QByteArray &caPem, int timeoutMs)
    {
        m_console.writeFile(QStringLiteral("ca.pem"), caPem);
        // No agent password file is asked for: its missing-file message would stand among these.
        const QStringList lines{QStringLiteral("[Programm]"), QStringLiteral("UseAuth=0"),
                                QStringLiteral("PassVomServer=0"), QStringLiteral("debug=1"),
                                QStringLiteral("UseSSL=1"), QStringLiteral("ServerIP=") + serverIp,
                                QStringLiteral("Port=1"), QStringLiteral("SSLPort=%1").arg(port),
                                QStringLiteral("SSLTrustStore=") + m_console.path(QStringLiteral("ca.pem")),
                                QStringLiteral("TestScreenIP=127.42.1.1"),
                                QStringLiteral("TCPTimeout_SE=%1").arg(timeoutMs), QStringLiteral("[ZeigWart]"),
                                QStringLiteral("UseAuth=0")};
        m_console.writeFile(QStringLiteral("mini_pt.cfg"), lines.join(u'\n').toUtf8() + '\n');
    }

    ConsoleFixture &operator*() { return m_console; }
    ConsoleFixture *operator->() { return &m_console; }

    QString status() const { return m_console.window().statusText(); }
    bool messageShown() const { return !m_console.modal.messages().isEmpty(); }

private:
    ConsoleFixture m_console;
};

sim::TlsMaterial material(const sim::CertificateNames &names)
{
    QString error;
    const auto made = sim::makeTlsMaterial(&error, names);
    EXPECT_TRUE(made) << error.toStdString();
    return made.value_or(sim::TlsMaterial{});
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// --- The certificate must name the server in its subjectAltName --------------------------------

struct CertificateCase
{
    const char *name;
    const char *serverIp;
    const char *commonName;
    const char *subjectAltName; // empty: none
    const char *refusal;        // nullptr: accepted
};

const char *const AddressMissing = "Das Zertifikat nennt die Adresse 127.0.0.1 nicht (IP-Eintrag in subjectAltName fehlt).";
const char *const NameMissing = "Das Zertifikat nennt den Server localhost nicht (DNS-Eintrag in subjectAltName fehlt).";

const CertificateCase CertificateCases[] = {
    {"AddressInSubjectAltName", "127.0.0.1", "miniPT-Server", "IP:127.0.0.1", nullptr},
    {"AddressOnlyAsCommonName", "127.0.0.1", "127.0.0.1", "", AddressMissing},
    {"AddressAsDnsEntry", "127.0.0.1", "miniPT-Server", "DNS:127.0.0.1", AddressMissing},
    {"AddressAsCommonNameBesideAnotherName", "127.0.0.1", "127.0.0.1", "DNS:server.schule.example", AddressMissing},
    {"AnotherAddressInSubjectAltName", "127.0.0.1", "127.0.0.1", "IP:127.0.0.2", AddressMissing},
    {"NameInSubjectAltName", "localhost", "miniPT-Server", "DNS:localhost", nullptr},
    {"NameOnlyAsCommonName", "localhost", "localhost", "", NameMissing},
    {"AnotherNameInSubjectAltName", "localhost", "localhost", "DNS:server.schule.example", NameMissing},
    {"NameAnsweredByAddressEntry", "localhost", "localhost", "IP:127.0.0.1", NameMissing},
};

class CertificateName : public ::testing::TestWithParam<CertificateCase>
{
};

TEST_P(CertificateName, AcceptedOnlyWhenSubjectAltNameNamesTheServer)
{
    const CertificateCase &c = GetParam();
    // A system set up without /etc/hosts (a bare debootstrap) has no name for loopback; the
    // console could reach no server by name there, and these cases have nothing to check.
    const QString serverIp = QString::fromLatin1(c.serverIp);
    if (QHostAddress(serverIp).isNull() && QHostInfo::fromName(serverIp).addresses().isEmpty())
        GTEST_SKIP() << c.serverIp << " does not resolve on this system (no /etc/hosts?)";
    const sim::TlsMaterial tls = material({QString::fromLatin1(c.commonName), QString::fromLatin1(c.subjectAltName)});
    OpenSslPort server(tls, TLS1_2_VERSION, 0);
    ASSERT_TRUE(server.isUsable());
    TlsConsole console(QString::fromLatin1(c.serverIp), server.port(), tls.caCertificatePem, 60000);
    console->start();

    if (!c.refusal) {
        ASSERT_TRUE(waitFor([&] { return server.received().contains("\"AUTH\""); })) << console->logEntries().join(u'\n').toStdString();
        EXPECT_FALSE(console.messageShown());
        return;
    }
    ASSERT_TRUE(waitFor([&] { return console.messageShown(); }));
    EXPECT_EQ(console->modal.messages(),
              QStringList{AuthFailed + QStringLiteral("Das Zertifikat des Servers wurde abgelehnt:\r")
                          + QString::fromUtf8(c.refusal)});
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER: TLS: ") + QString::fromUtf8(c.refusal)))
        << console->logEntries().join(u'\n').toStdString();
    EXPECT_TRUE(console.status().startsWith(QStringLiteral("Keine Verbindung zum Server"))) << console.status().toStdString();
    EXPECT_TRUE(waitFor([&] { return server.isClosed(); }));
    EXPECT_TRUE(server.received().isEmpty()); // not a byte of the login went to it
}

INSTANTIATE_TEST_SUITE_P(Cases, CertificateName, ::testing::ValuesIn(CertificateCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Servers that do not speak TLS 1.2 or newer ------------------------------------------------

enum class Peer { Tls10Only, PlainAnswering, PlainClosing, PlainSilent };

struct ProtocolCase
{
    const char *name;
    Peer peer;
    const char *reason;
};

const ProtocolCase ProtocolCases[] = {
    {"Tls10Only", Peer::Tls10Only, "Der Server spricht kein TLS 1.2 oder neuer"},
    {"PlainServerThatAnswers", Peer::PlainAnswering, "Der Server antwortet nicht mit TLS"},
    {"PlainServerThatHangsUp", Peer::PlainClosing, "Der Server antwortet nicht mit TLS"},
    // It waits for more plain text: only the reply time-out can tell, and then it says why.
    {"PlainServerThatStaysSilent", Peer::PlainSilent, "Der Server antwortet nicht mit TLS"},
};

class ProtocolFailure : public ::testing::TestWithParam<ProtocolCase>
{
};

TEST_P(ProtocolFailure, ToldWithItsReasonAndTheSocketClosed)
{
    const ProtocolCase &c = GetParam();
    const sim::TlsMaterial tls = material({});
    std::unique_ptr<FakeServerPort> server;
    switch (c.peer) {
    case Peer::Tls10Only:
        server = std::make_unique<OpenSslPort>(tls, TLS1_VERSION, TLS1_VERSION);
        ASSERT_TRUE(static_cast<OpenSslPort &>(*server).isUsable());
        break;
    case Peer::PlainAnswering:
        server = std::make_unique<PlainTextPort>(QByteArrayLiteral("{ \"ANTWORT\" : \"FEHLER\" }"));
        break;
    case Peer::PlainClosing:
        server = std::make_unique<PlainTextPort>(QByteArray(), PlainTextPort::Then::HangUp);
        break;
    case Peer::PlainSilent:
        server = std::make_unique<PlainTextPort>();
        break;
    }
    const bool silent = c.peer == Peer::PlainSilent;
    const int timeoutMs = silent ? 1000 : 60000;
    TlsConsole console(QStringLiteral("127.0.0.1"), server->port(), tls.caCertificatePem, timeoutMs);
    QElapsedTimer clock;
    clock.start();
    console->start();

    ASSERT_TRUE(waitFor([&] { return console.messageShown(); }, 10000));
    if (!silent) {
        EXPECT_LT(clock.elapsed(), 5000); // at once, not at the time-out
    }
    EXPECT_EQ(console->modal.messages(), QStringList{AuthFailed + QString::fromUtf8(c.reason)});
    const QStringList log = console->logEntries();
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: TLS: ") + QString::fromUtf8(c.reason))) << log.join(u'\n').toStdString();
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("TIMEOUT"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(console.status().startsWith(QStringLiteral("Keine Verbindung zum Server"))) << console.status().toStdString();
    EXPECT_TRUE(server->wasConnected());
    EXPECT_TRUE(waitFor([&] { return server->isClosed(); }));
    EXPECT_TRUE(console->program->serverLink().isIdle()); // no time-out box follows
}

INSTANTIATE_TEST_SUITE_P(Cases, ProtocolFailure, ::testing::ValuesIn(ProtocolCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
