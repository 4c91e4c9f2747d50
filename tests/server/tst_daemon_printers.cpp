// The printer switch on a private cupsd: DROF makes lp fail on every queue of the room, DRON
// makes it print again, GDST tells which it is; the room's own reset brings printing back.
#include "CupsRig.h"
#include "DaemonRig.h"

namespace {

constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1
Netz = 10.1.1.0/24
Drucker = r101-laser r101-farbe
Reset = 1

[R102]
Netz = 10.1.2.0/24
Reset = 0

[R103]
Netz = 10.1.3.0/24
Drucker = gibt-es-nicht
)";

class DaemonPrinters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CupsRig::available())
            GTEST_SKIP() << "cupsd needs the lp account in the test's namespace: run as root (CI does)";
        ASSERT_TRUE(cups.start({QStringLiteral("r101-laser"), QStringLiteral("r101-farbe")}));
        daemon.setEnvironment(QStringLiteral("CUPS_SERVER"), cups.socket());
        ASSERT_TRUE(daemon.start(300));
        console = daemon.console();
    }
    QString ask(const QString &befehl, const QString &room)
    {
        console->send(request(befehl, {{QStringLiteral("RAUM"), room}}));
        return console->nextAntwort().value_or(QStringLiteral("<no reply>"));
    }
    void send(const QString &befehl, const QString &room) { console->send(request(befehl, {{QStringLiteral("RAUM"), room}})); }

    CupsRig cups;
    DaemonRig daemon{Rooms};
    std::unique_ptr<Console> console;
};

TEST_F(DaemonPrinters, DrofRejectsDronAcceptsAndGdstTells)
{
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"ACCEPT");
    EXPECT_TRUE(cups.prints(QStringLiteral("r101-laser")));

    send(QStringLiteral("DROF"), QStringLiteral("R101"));
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"REJECT");
    EXPECT_FALSE(cups.prints(QStringLiteral("r101-laser")));
    EXPECT_FALSE(cups.prints(QStringLiteral("r101-farbe")));

    send(QStringLiteral("DRON"), QStringLiteral("R101"));
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"ACCEPT");
    EXPECT_TRUE(cups.prints(QStringLiteral("r101-laser")));
    EXPECT_TRUE(cups.prints(QStringLiteral("r101-farbe")));
}

TEST_F(DaemonPrinters, ARoomWithoutQueuesOrWithUnknownOnesHasNone)
{
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R102")), u"KEINE");
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R103")), u"KEINE");
    EXPECT_EQ(ask(QStringLiteral("GDRU"), QStringLiteral("R101")), u"r101-laser,r101-farbe");
}

TEST_F(DaemonPrinters, OneQueueRejectingIsARoomThatRejects)
{
    ASSERT_EQ(cups.run(QStringLiteral("cupsreject"), {QStringLiteral("r101-farbe")}), 0) << cups.lastOutput().toStdString();
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"REJECT");
}

TEST_F(DaemonPrinters, TheRoomsOwnResetLetsItPrintAgain)
{
    send(QStringLiteral("DROF"), QStringLiteral("R101"));
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"REJECT");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cups.prints(QStringLiteral("r101-laser")); }, 5000));
    EXPECT_EQ(ask(QStringLiteral("GDST"), QStringLiteral("R101")), u"ACCEPT");
}

} // namespace
