// The agent conversation against a scripted agent on 127.0.0.1: log forms, replies in pieces,
// the picture transfer and its time-outs, and the password kept out of the log.
#include "base/Log.h"
#include "base/Settings.h"
#include "pcs/AgentPoller.h"
#include "base/LoginValues.h"
#include "common/ReversePairs.h"
#include "server/RoomModel.h"
#include "support/LoopbackAgent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString Local = QStringLiteral("127.0.0.1");

// The scripted loopback agent, with the commands it received by name.
class FakeAgent : public LoopbackAgent
{
public:
    FakeAgent() { EXPECT_TRUE(isListening()) << errorString().toStdString(); }

    QStringList commands() const
    {
        QStringList names;
        for (const QByteArray &request : requests) {
            const int start = request.indexOf("\"BEFEHL\" : \"") + 12;
            names << QString::fromUtf8(request.mid(start, request.indexOf('"', start) - start));
        }
        return names;
    }
};

// Writes the pieces one after the other with a short pause between them.
void writePieces(QTcpSocket &socket, const QList<QByteArray> &pieces, int pauseMs = 40)
{
    QPointer<QTcpSocket> guarded(&socket);
    for (int i = 0; i < pieces.size(); ++i) {
        QTimer::singleShot(i * pauseMs, &socket, [guarded, piece = pieces[i]] {
            if (guarded)
                guarded->write(piece);
        });
    }
}

class AgentPollerTest : public ::testing::Test
{
protected:
    AgentPollerTest()
    {
        settings.debug = true;
        settings.ZeigWartPort = agent.port();
        settings.ZeigWartUseAuth = false;
        settings.Netzwerk_delayTime = 5;
        settings.TCPTimeout_CL = 300;
        settings.Verbindungen = 1; // one poll per step: PC 0, then PC 1
        QObject::connect(&log, &Log::entryWritten, [this](const QString &text) { entries << text; });
        rooms.replaceCurrentRoomPcs({{QStringLiteral("pc01"), Local, QString()},
                                     {QStringLiteral("pc02"), Local, QString()}});
        poller = std::make_unique<AgentPoller>(settings, log, rooms, login, dir.filePath(QStringLiteral("sc00000.tmp")));
        QObject::connect(poller.get(), &AgentPoller::screenPicture, [this](int index, const QString &file) {
            QFile picture(file);
            shown.push_back({index, file, picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray()});
        });
    }

    bool waitIdle(int ms = 3000)
    {
        return QTest::qWaitFor([this] { return poller->isIdle(); }, ms);
    }
    // Polls the next PC (PC 0 first) and waits until that poll has ended.
    bool poll()
    {
        poller->Timer_GetinfoAbfragenTimer();
        return waitIdle();
    }
    bool logged(const QString &line) const { return entries.contains(line); }
    int loggedCount(const QString &prefix) const
    {
        return int(std::count_if(entries.cbegin(), entries.cend(), [&](const QString &e) { return e.startsWith(prefix); }));
    }

    struct Shown
    {
        int index;
        QString file;
        QByteArray bytes;
    };

    FakeAgent agent;
    QTemporaryDir dir;
    Settings settings;
    LoginValues login;
    Log log{settings};
    RoomModel rooms;
    std::unique_ptr<AgentPoller> poller;
    QStringList entries;
    std::vector<Shown> shown;
};

TEST_F(AgentPollerTest, CommandLogFormsAndDelivery)
{
    poller->SendToPCs({Local}, QStringLiteral("NACH"), QStringLiteral("Hallo"));
    EXPECT_TRUE(logged(QStringLiteral("Befehl NACH wird an 127.0.0.1 ausgeführt.")));
    poller->SendToPCs({Local, Local, Local}, QStringLiteral("SPER"), QString());
    EXPECT_TRUE(logged(QStringLiteral("Befehl SPER wird an 3 PCs ausgeführt.")));
    poller->SendToPCs({}, QStringLiteral("FREI"), QString());
    EXPECT_TRUE(logged(QStringLiteral("Befehl FREI wird an 0 PCs ausgeführt.")));

    ASSERT_TRUE(QTest::qWaitFor([this] { return agent.requests.size() == 4; }, 3000));
    EXPECT_EQ(loggedCount(QStringLiteral("Verbindungsaufbau (SPER) - 127.0.0.1:")), 3);
    EXPECT_EQ(agent.commands(), (QStringList{QStringLiteral("NACH"), QStringLiteral("SPER"), QStringLiteral("SPER"),
                                             QStringLiteral("SPER")}));
    EXPECT_EQ(agent.requests[0], QByteArray(R"({ "BEFEHL" : "NACH", "TEXT" : "Hallo" })"));
    EXPECT_EQ(agent.connections, 4); // nothing for the empty list
    ASSERT_TRUE(waitIdle());

    // A poll logs no job line.
    entries.clear();
    ASSERT_TRUE(poll());
    EXPECT_EQ(loggedCount(QStringLiteral("Befehl ")), 0);
}

struct ReplyCase
{
    const char *name;
    QList<QByteArray> pieces;
    const char *user; // PcUsers[0] afterwards; it was "vorher"
};

class GinfReplies : public AgentPollerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(GinfReplies, UserTakenFromTheReply)
{
    const ReplyCase &c = GetParam();
    agent.script = [&c](QTcpSocket &socket, const QByteArray &) { writePieces(socket, c.pieces); };
    // The step empties the agent user before it asks; a reply without a user leaves it so.
    rooms.PcUsers[0] = QStringLiteral("vorher");
    ASSERT_TRUE(poll()) << c.name;
    EXPECT_EQ(rooms.PcUsers[0], QString::fromUtf8(c.user)) << c.name;
    EXPECT_TRUE(logged(QStringLiteral("Login Received: ") + QString::fromUtf8(c.user))) << c.name;
    EXPECT_EQ(loggedCount(QStringLiteral("FEHLER")), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GinfReplies,
    ::testing::Values(
        ReplyCase{"registered", {R"({ "BENUTZER" : "anna", "REG" : "reg" })"}, "anna"},
        ReplyCase{"Reg in any case", {R"({ "BENUTZER" : "anna", "REG" : "Reg" })"}, "anna"},
        ReplyCase{"without REG", {R"({ "BENUTZER" : "bob" })"}, "bob*"},
        ReplyCase{"not registered", {R"({ "BENUTZER" : "bob", "REG" : "" })"}, "bob*"},
        ReplyCase{"question marks", {R"({ "BENUTZER" : "???", "REG" : "reg" })"}, ""},
        ReplyCase{"empty user", {R"({ "BENUTZER" : "", "REG" : "reg" })"}, ""},
        ReplyCase{"not JSON", {R"({ BENUTZER : anna })"}, ""},
        ReplyCase{"in three pieces", {R"({ "BENUTZER")", R"( : "carla", )", R"("REG" : "reg" })"}, "carla"},
        ReplyCase{"brace inside a string", {R"({ "BENUTZER" : "d}a", )", R"("REG" : "reg" })"}, "d}a"}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(AgentPollerTest, IncompleteReplyEndsAtTheTimeOut)
{
    agent.script = [](QTcpSocket &socket, const QByteArray &) { socket.write(R"({ "BENUTZER" : "anna")"); };
    ASSERT_TRUE(poll());
    EXPECT_TRUE(logged(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (300 ms)")));
    EXPECT_EQ(loggedCount(QStringLiteral("Received: ")), 0);
    // Shown as not answering: entry redrawn, thumbnail blanked.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].file.isEmpty());
}

QByteArray pictureBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

// Answers GSCR with DATEI = announced and, on STARTE, sends `sent` bytes in one write.
FakeAgent::Script pictureAgent(int announced, QByteArray sent)
{
    return [announced, sent](QTcpSocket &socket, const QByteArray &request) {
        if (request.contains("\"GSCR\""))
            socket.write(QByteArray(R"({ "BENUTZER" : "emil", "REG" : "reg", "DATEI" : ")")
                         + QByteArray::number(announced) + "\" }");
        else if (request.contains("\"STARTE\""))
            socket.write(sent);
    };
}

TEST_F(AgentPollerTest, PictureWithExcessBytesKeepsExactlyTheAnnouncedOnes)
{
    const QByteArray picture = pictureBytes(50000);
    agent.script = pictureAgent(50000, picture + QByteArray(10, 'X'));
    settings.GetScreenAbfragen = true;
    rooms.PcAddresses[0] = QStringLiteral("127.0.0.9"); // the console's own: skipped
    poller->setOwnAddress(QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(poll());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].index, 1);
    EXPECT_EQ(shown[0].bytes, picture);
    EXPECT_FALSE(QFile::exists(shown[0].file)); // deleted once shown
    EXPECT_EQ(rooms.PcUsers[1], QStringLiteral("emil"));
    EXPECT_TRUE(logged(QStringLiteral("Login Received: emil Filesize: 50000")));
    EXPECT_EQ(loggedCount(QStringLiteral("Datei-Übertragung beendet.")), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return agent.requests.size() == 3; }, 2000));
    QTest::qWait(100); // proves that no second ENDE follows
    EXPECT_EQ(agent.commands(), (QStringList{QStringLiteral("GSCR"), QStringLiteral("STARTE"), QStringLiteral("ENDE")}));
    EXPECT_EQ(loggedCount(QStringLiteral("FEHLER")), 0);
}

TEST_F(AgentPollerTest, PictureShorterThanAnnouncedTimesOutAfterTwiceTheReplyTime)
{
    agent.script = pictureAgent(50000, pictureBytes(49000));
    settings.GetScreenAbfragen = true;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(poll());
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_TRUE(logged(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (600 ms)")));
    ASSERT_EQ(shown.size(), 1u); // shown as not answering
    EXPECT_TRUE(shown[0].file.isEmpty());
    EXPECT_FALSE(agent.commands().contains(QStringLiteral("ENDE")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // the cut picture is gone
}

TEST_F(AgentPollerTest, NoPictureBlanksTheThumbnail)
{
    for (const QByteArray &reply : {QByteArray(R"({ "BENUTZER" : "emil", "DATEI" : "0" })"),
                                    QByteArray(R"({ "BENUTZER" : "emil" })"), QByteArray(R"({ kaputt })")}) {
        shown.clear();
        agent.script = [reply](QTcpSocket &socket, const QByteArray &) { socket.write(reply); };
        settings.GetScreenAbfragen = true;
        rooms.PcAddresses[1] = QStringLiteral("127.0.0.9"); // only PC 0 is polled
        poller->setOwnAddress(QStringLiteral("127.0.0.9"));
        ASSERT_TRUE(poll()) << reply.constData();
        ASSERT_EQ(shown.size(), 1u) << reply.constData();
        EXPECT_EQ(shown[0].index, 0);
        EXPECT_TRUE(shown[0].file.isEmpty());
        EXPECT_FALSE(agent.commands().contains(QStringLiteral("STARTE")));
    }
}

TEST_F(AgentPollerTest, AgentPasswordIsSentButNeverLogged)
{
    settings.ZeigWartUseAuth = true;
    login.ZWPasswort = "Xq7pLm2Rt9Vw4Yz1";
    const QByteArray wire = ReversePairs(login.ZWPasswort);
    agent.script = pictureAgent(3, "abc");
    settings.GetScreenAbfragen = true;
    ASSERT_TRUE(poll());
    ASSERT_TRUE(QTest::qWaitFor([this] { return agent.requests.size() == 3; }, 2000));
    for (const QByteArray &request : agent.requests)
        EXPECT_TRUE(request.contains("\"PASS\" : \"" + wire + "\"")) << request.constData();
    EXPECT_GE(loggedCount(QStringLiteral("Sende: ")), 2);
    EXPECT_EQ(loggedCount(QStringLiteral("Connected -> GSCR - 127.0.0.1 {")), 1);
    for (const QString &entry : entries) {
        EXPECT_FALSE(entry.contains(QString::fromUtf8(wire))) << qPrintable(entry);
        EXPECT_FALSE(entry.contains(QString::fromUtf8(login.ZWPasswort))) << qPrintable(entry);
    }
}

TEST_F(AgentPollerTest, PausedWhileFilesAreCollected)
{
    ServerRequest pending = ServerRequest::EinsammelnStart;
    poller->setPendingRequestSource([&pending] { return pending; });
    poller->Timer_GetinfoAbfragenTimer();
    poller->IT_GetscreenClick();
    pending = ServerRequest::GGRP;
    poller->Timer_GetinfoAbfragenTimer();
    EXPECT_EQ(loggedCount(QStringLiteral("ABBRUCH GetInfo/GetScreen wegen Einsammeln/Groupabfrage")), 3);
    EXPECT_EQ(poller->nextPollIndex(), 0);
    EXPECT_EQ(agent.connections, 0);
}

} // namespace
