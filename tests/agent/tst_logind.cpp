// The agent and logind: who is logged in on seat0, and LOUT/REBO/POFF as real D-Bus calls to
// python3-dbusmock's logind on a private bus, never after a wrong PASS.
#include "AgentRig.h"
#include "support/PrivateLogind.h"

#include "peers/agent/core/LogindSeat.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace {

class Logind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_logind = std::make_unique<PrivateLogind>();
        ASSERT_TRUE(m_logind->ready()) << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
        seat = std::make_unique<LogindSeat>(*m_logind->connection);
        QObject::connect(seat.get(), &LogindSeat::failed, [this](const QString &what) { failures << what; });
    }
    void TearDown() override
    {
        seat.reset();
        m_logind.reset();
    }

    QString activeUser()
    {
        QObject context;
        std::optional<QString> user;
        seat->askActiveUser(&context, [&](const QString &name) { user = name; });
        (void)QTest::qWaitFor([&] { return user.has_value(); }, 5000);
        return user.value_or(QStringLiteral("(no answer)"));
    }

    void addSession(const QString &id, uint uid, const QString &name)
    {
        const QDBusMessage reply = m_logind->mock(QStringLiteral("AddSession"),
                                                  {id, QStringLiteral("seat0"), uid, name, true});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void setSessionClass(const QString &id, const QString &sessionClass)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/") + id,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        call.setArguments({QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Class"),
                           QVariant::fromValue(QDBusVariant(sessionClass))});
        ASSERT_EQ(m_logind->connection->call(call).type(), QDBusMessage::ReplyMessage);
    }

    std::unique_ptr<PrivateLogind> m_logind;
    std::unique_ptr<LogindSeat> seat;
    QStringList failures;
};

TEST_F(Logind, TheUserOfTheActiveSessionOnSeat0AndNobodyAtTheGreeter)
{
    // Before any session the mock has no seat0 at all.
    EXPECT_EQ(activeUser(), "");
    seat->terminateActiveSession();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
    EXPECT_FALSE(m_logind->calls().join(u' ').contains(u"TerminateSession"));

    addSession(QStringLiteral("c1"), 1000, QStringLiteral("anna"));
    EXPECT_EQ(activeUser(), "anna");
    setSessionClass(QStringLiteral("c1"), QStringLiteral("greeter"));
    EXPECT_EQ(activeUser(), "");
    setSessionClass(QStringLiteral("c1"), QStringLiteral("user"));
    // A second login switched to becomes the active one.
    addSession(QStringLiteral("c2"), 1001, QStringLiteral("ben"));
    EXPECT_EQ(activeUser(), "ben");
}

TEST_F(Logind, ASwitchToAnotherSessionIsReported)
{
    addSession(QStringLiteral("c1"), 1000, QStringLiteral("anna"));
    QObject context;
    int changes = 0;
    seat->watchActiveSession(&context, [&] { ++changes; });
    addSession(QStringLiteral("c2"), 1001, QStringLiteral("ben"));
    // logind says so with PropertiesChanged on seat0, which the mock sends when the property is set.
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                      QStringLiteral("/org/freedesktop/login1/seat/seat0"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    QDBusArgument active;
    active.beginStructure();
    active << QStringLiteral("c1") << QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/c1"));
    active.endStructure();
    set.setArguments({QStringLiteral("org.freedesktop.login1.Seat"), QStringLiteral("ActiveSession"),
                      QVariant::fromValue(QDBusVariant(QVariant::fromValue(active)))});
    const QDBusMessage reply = m_logind->connection->call(set);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
}

TEST_F(Logind, LoutRebootAndPowerOffReachLogindOnlyWithTheRightPass)
{
    AgentConfig config;
    config.allowFrom = *SourceFilter::parse(QStringLiteral("127.0.0.0/8"));
    AgentRig rig(config, nullptr, seat.get());
    addSession(QStringLiteral("c2"), 1001, QStringLiteral("ben"));

    for (const char *command : {"LOUT", "REBO", "POFF"})
        rig.exchange(QString::fromLatin1(command), {}, QByteArray("falsch"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.journalLines.size() >= 1; }, 5000));
    // A GINF afterwards is answered, so every refused request has been dealt with by then.
    const AgentRig::Result ginf = rig.exchange(QStringLiteral("GINF"));
    ASSERT_TRUE(ginf.reply);
    EXPECT_EQ(JsonMemberText(*ginf.reply, QLatin1String("BENUTZER")), "ben");
    const QStringList before = m_logind->calls();
    for (const QString &call : before) {
        EXPECT_FALSE(call.startsWith(u"TerminateSession") || call.startsWith(u"Reboot") || call.startsWith(u"PowerOff"))
            << call.toStdString();
    }

    for (const char *command : {"LOUT", "REBO", "POFF"})
        rig.exchange(QString::fromLatin1(command));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList calls = m_logind->calls();
            return calls.contains(u"TerminateSession(c2)") && calls.contains(u"Reboot(false)")
                   && calls.contains(u"PowerOff(false)");
        },
        5000))
        << m_logind->calls().join(u' ').toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A program of the student's that blocks the shutdown: REBO and POFF say in the journal who
// blocked them, and go through the block only with Power=erzwingen.
TEST_F(Logind, AShutdownInhibitorIsJournalledAndOverriddenOnlyWhenForced)
{
    addSession(QStringLiteral("c2"), 1001, QStringLiteral("ben"));
    QDBusMessage inhibit = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                          QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("Inhibit"));
    inhibit.setArguments({QStringLiteral("shutdown:sleep"), QStringLiteral("spiel"), QStringLiteral("noch eine Runde"),
                          QStringLiteral("block")});
    const QDBusMessage held = m_logind->connection->call(inhibit);
    ASSERT_EQ(held.type(), QDBusMessage::ReplyMessage) << held.errorMessage().toStdString();
    QStringList notes;
    QObject::connect(seat.get(), &LogindSeat::noted, [&](const QString &what) { notes << what; });

    struct Case
    {
        bool forced;
        const char *call;
    };
    for (const Case &c : {Case{false, "PowerOff(false)"}, Case{true, "PowerOff(false)"}}) {
        m_logind->clearCalls();
        failures.clear();
        seat->powerOff(c.forced);
        if (!c.forced) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
            EXPECT_TRUE(failures.first().contains(u"POFF not done: shutdown blocked by spiel")) << failures.first().toStdString();
            EXPECT_TRUE(failures.first().contains(u"noch eine Runde"));
            QTest::qWait(300);
            EXPECT_FALSE(m_logind->calls().contains(QLatin1String(c.call)));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_logind->calls().contains(QLatin1String(c.call)); }, 5000))
                << m_logind->calls().join(u' ').toStdString();
            EXPECT_TRUE(notes.join(u'\n').contains(u"overrides the shutdown block of spiel")) << notes.join(u'\n').toStdString();
        }
    }
}

} // namespace
