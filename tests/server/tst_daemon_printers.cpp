// The printer switch on a private cupsd: DROF makes lp fail on every queue of the room, DRON
// makes it print again, GDST tells which it is; the room's own reset brings printing back.
#include "CupsRig.h"
#include "DaemonRig.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <vector>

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

// A print server that takes the connection and never answers: the consoles that do not ask about
// printers are served meanwhile, and the one that does gets its answer at the time-out.
TEST(DaemonPrintersHung, AHungPrintServerHoldsNoOtherConsole)
{
    QTemporaryDir dir;
    QLocalServer hung;
    std::vector<QLocalSocket *> held; // owned by the server; never answered
    QObject::connect(&hung, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *socket = hung.nextPendingConnection())
            held.push_back(socket);
    });
    ASSERT_TRUE(hung.listen(dir.filePath(QStringLiteral("cups.sock"))));
    DaemonRig daemon(Rooms, "Bestaetigungen = an\n");
    daemon.setEnvironment(QStringLiteral("CUPS_SERVER"), hung.fullServerName());
    ASSERT_TRUE(daemon.start());
    auto asking = daemon.console();
    auto other = daemon.console();
    asking->send(request(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.empty(); }, 3000)) << "the daemon never asked the print server";
    QElapsedTimer clock;
    clock.start();
    other->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(other->nextAntwort(), u"R101,R102,R103");
    EXPECT_LT(clock.elapsed(), 1000) << "a console waited for the print server";
    EXPECT_EQ(asking->nextAntwort(8000), u"KEINE");
    asking->send(request(QStringLiteral("DROF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(asking->nextAntwort(8000), u"FEHLER") << "a switch nobody carried out was answered otherwise";
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("room R101: CUPS did not answer within 4 s")));
}

} // namespace
