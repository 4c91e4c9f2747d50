// What the server's texts do in the console: passwords never reach the log whichever path a
// reply takes, replies in Windows-1252 are read, and the room chooser fits the screen.
#include "base/ui/MainMenu.h"
#include "base/ui/RadioGroup.h"
#include "server/LoginPolling.h"
#include "common/ReversePairs.h"
#include "server/ServerLink.h"
#include "server/ui/TAuswahlForm.h"
#include "support/ClassroomConsole.h"

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QByteArray AgentSecret = "zwAgent7Pass2024";
const QByteArray VncSecret = "vncSecret";

bool chainDone(const ConsoleFixture &console)
{
    return console.window().mainMenu().IT_Prog_Konfig->isEnabled();
}

class ReplyTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = &room.makeConsole({"UseAuth=0", "PassVomServer=0", "debug=1", "LoginsAbfragen=0"}, {"UseAuth=0"});
        console->start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(*console) && link().isIdle(); }));
        // As after the password queries of the chain.
        console->program->login().ZWPasswort = AgentSecret;
        console->program->login().VncPassword = ReversePairs(VncSecret);
    }
    ServerLink &link() const { return console->program->serverLink(); }

    ClassroomConsole room;
    ConsoleFixture *console = nullptr;
};

struct SecretCase
{
    const char *name;
    ServerRequest pending;
    const char *reply; // %1: the agent password, %2: the VNC password, %3: the VNC password pair-reversed
};

class SecretInTheLog : public ReplyTexts, public ::testing::WithParamInterface<SecretCase> {};

TEST_P(SecretInTheLog, IsMaskedOnEveryPath)
{
    const SecretCase &c = GetParam();
    link().expectReply(c.pending);
    const QString reply = QString::fromUtf8(c.reply)
                              .replace(QStringLiteral("%1"), QString::fromUtf8(AgentSecret))
                              .replace(QStringLiteral("%2"), QString::fromUtf8(VncSecret))
                              .replace(QStringLiteral("%3"), QString::fromUtf8(ReversePairs(VncSecret)));
    const auto before = console->logEntries().size();
    link().LTCP_ServerReceive(reply.toUtf8());
    if (c.pending != ServerRequest::None)
        link().Timer_ReceiveTimeoutTimer(); // an unfinished reply is given up here
    const QStringList written = console->logEntries().mid(before);
    ASSERT_FALSE(written.isEmpty());
    for (const QString &line : written) {
        for (const QByteArray &secret : {AgentSecret, VncSecret, ReversePairs(VncSecret), ReversePairs(AgentSecret)})
            EXPECT_FALSE(line.contains(QString::fromUtf8(secret))) << line.toStdString();
    }
    EXPECT_TRUE(written.join(u'\n').contains(QStringLiteral("*****")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SecretInTheLog,
    ::testing::Values(SecretCase{"lateAgentPassword", ServerRequest::None, R"({ "ANTWORT" : "%1" })"},
                      SecretCase{"lateVncPasswordAsSent", ServerRequest::None, R"({ "ANTWORT" : "%3" })"},
                      SecretCase{"doubledPasswordWhileRoomAwaited", ServerRequest::GRST, R"({ "ANTWORT" : "%1" })"},
                      SecretCase{"brokenReply", ServerRequest::GLIN, R"({ "ANTWORT" : "%2", })"},
                      SecretCase{"unfinishedReply", ServerRequest::GDST, R"({ "ANTWORT" : "%1 %2)"},
                      SecretCase{"passwordInAnotherMember", ServerRequest::None, R"({ "TEXT" : "x%2y" })"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReplyTexts, RepliesInWindows1252AreReadAndToldOnce)
{
    link().expectReply(ServerRequest::GCLR);
    link().LTCP_ServerReceive("{ \"ANTWORT\" : \"R101,R\xe4ume,\x80uro\" }");
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return link().isIdle(); }));
    EXPECT_EQ(console->program->rooms().ClassroomList,
              QStringList({QStringLiteral("R101"), QStringLiteral("Räume"), QStringLiteral("€uro")}));

    RoomModel &rooms = console->program->rooms();
    const QString firstPc = rooms.PcNames.first();
    link().expectReply(ServerRequest::GLIN);
    link().LTCP_ServerReceive(QByteArray("{ \"ANTWORT\" : \"") + firstPc.toUtf8() + ",J\xfcrgen\" }");
    EXPECT_EQ(rooms.PcLogins.first(), QStringLiteral("Jürgen"));
    int told = 0;
    for (const QString &line : console->logEntries())
        told += line.contains(QStringLiteral("kein UTF-8"));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
}

TEST(RoomChooser, WithAHundredRoomsFitsTheScreenAndScrolls)
{
    TAuswahlForm chooser;
    QStringList names;
    for (int i = 1; i <= 100; ++i)
        names << QStringLiteral("R%1").arg(i);
    chooser.setChoices(names);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    const QRect screen = chooser.screen()->availableGeometry();
    EXPECT_LE(chooser.frameGeometry().height(), screen.height());
    EXPECT_LE(chooser.bt_setzen->geometry().bottom(), chooser.height());
    EXPECT_LE(chooser.bt_abbrechen->geometry().bottom(), chooser.height());
    EXPECT_TRUE(chooser.choiceArea->verticalScrollBar()->isVisible());
    // The last room can be reached and chosen.
    chooser.select(99);
    chooser.choiceArea->verticalScrollBar()->setValue(chooser.choiceArea->verticalScrollBar()->maximum());
    EXPECT_EQ(chooser.selectedIndex(), 99);
    EXPECT_EQ(chooser.rg_Auswahl->height(), 100 * 20 + 30);

    // A short list still takes the height of its choices, without a scroll bar.
    chooser.setChoices({QStringLiteral("R101"), QStringLiteral("R102")});
    chooser.FormShow();
    EXPECT_EQ(chooser.choiceArea->height(), 2 * 20 + 30);
    EXPECT_FALSE(chooser.choiceArea->verticalScrollBar()->isVisible());
}
} // namespace
