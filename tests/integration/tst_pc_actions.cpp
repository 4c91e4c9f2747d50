// Power, message and command for the room's PCs from the offscreen main window, through the
// simulated server and straight to the simulated agents: the dialogs and confirmations, the
// codes of both channels, the text cleaning and the Base64 TEXT.
#include "base/ui/MainMenu.h"
#include "pcs/AgentDelivery.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/MessageText.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"
#include "server/ServerLink.h"
#include "support/RoomRig.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Three PCs keep the direct path quick.
sim::ClassroomOptions smallRoom()
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 3;
    return options;
}

struct ActionRig : RoomRig
{
    explicit ActionRig(const QStringList &config)
        : RoomRig(QStringList{"LoginsAbfragen=0", "debug=1"} + config, {}, smallRoom())
    {
    }
    QStringList addresses() const { return console().program->rooms().PcAddresses; }
    QString addressList() const { return addresses().join(u','); }
    // The commands each agent received, by BEFEHL, and the TEXT that came with the last.
    QStringList agentCommands(const QString &address, QString *lastText = nullptr) const
    {
        QStringList commands;
        for (const QString &request : room.agentRequests(address)) {
            const QJsonObject object = QJsonDocument::fromJson(request.toUtf8()).object();
            commands << object.value(QStringLiteral("BEFEHL")).toString();
            if (lastText)
                *lastText = object.value(QStringLiteral("TEXT")).toString();
        }
        commands.removeAll(QStringLiteral("GINF"));
        commands.removeAll(QStringLiteral("GSCR"));
        return commands;
    }
    bool everyAgentGot(const QString &command) const
    {
        return ClassroomConsole::waitFor([&] {
            for (const QString &address : addresses())
                if (!agentCommands(address).contains(command))
                    return false;
            return true;
        });
    }
    bool actionButtonsEnabled() const
    {
        for (const char *name : {"BT_L_green", "BT_Nachricht", "BT_Power", "BT_Befehl"})
            if (!button(QString::fromLatin1(name))->isEnabled())
                return false;
        return true;
    }
};

QString base64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

struct PowerCase
{
    const char *name;
    QStringList config;
    const char *source;         // a room-menu entry or the panel button
    int answer;                 // menu: 1 yes, 0 cancel; panel: the item chosen, -1 none, -2 cancelled
    const char *caption;        // of the confirmation; nullptr: none asked
    const char *question;
    const char *code;           // nullptr: nothing sent
    bool throughServer;
};

class PowerAction : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerAction, ConfirmsAndSendsOnTheConfiguredChannel)
{
    const PowerCase &c = GetParam();
    ActionRig rig(c.config);
    ASSERT_TRUE(rig.start());
    ScriptedModalUi &modal = rig.console().modal;
    const QString source = QString::fromLatin1(c.source);
    const bool fromMenu = source.startsWith(QStringLiteral("IT_"));
    if (fromMenu) {
        modal.questionAnswers.push_back(c.answer == 1);
        rig.window().findChild<QAction *>(source)->trigger();
    } else {
        modal.dialogAnswers.push_back([&c](QDialog &dialog) {
            auto &form = static_cast<TPowerwahlform &>(dialog);
            EXPECT_EQ(form.selectedIndex(), -1) << "no item is chosen when the dialog opens";
            if (c.answer == -2)
                return TPowerwahlform::ResultCancel;
            form.select(c.answer);
            return TPowerwahlform::ResultExecute;
        });
        rig.button(source)->click();
    }

    const auto questions = std::count_if(modal.shown.begin(), modal.shown.end(),
                                         [](const auto &s) { return s.kind == QLatin1String("question"); });
    if (c.caption) {
        ASSERT_EQ(questions, 1) << c.name;
        EXPECT_EQ(modal.shown.back().caption, QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(modal.shown.back().text, QString::fromUtf8(c.question)) << c.name;
    } else {
        EXPECT_EQ(questions, 0) << c.name;
    }
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.actionButtonsEnabled(); })) << c.name;

    if (!c.code) {
        QTest::qWait(300);
        EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty()) << c.name;
        for (const QString &address : rig.addresses())
            EXPECT_TRUE(rig.agentCommands(address).isEmpty()) << c.name;
        return;
    }
    const QString code = QString::fromLatin1(c.code);
    if (c.throughServer) {
        ASSERT_TRUE(rig.waitForServerRequests(1)) << c.name;
        EXPECT_EQ(rig.serverRequestsSinceStart(),
                  QStringList{rig.request(QStringLiteral(R"("BEFEHL" : "%1", "RAUM" : "%2")").arg(code, rig.addressList()))})
            << c.name;
        EXPECT_TRUE(rig.console().logEntries().contains(
            QStringLiteral("Befehl %1 wird ausgeführt für: %2").arg(code, rig.addressList())))
            << c.name;
    } else {
        EXPECT_TRUE(rig.everyAgentGot(code)) << c.name;
        EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pcs, PowerAction,
    ::testing::Values(
        PowerCase{"menu_logout_server", {"ServerProxyPower=1"}, "IT_logout", 1, "Benutzer Logout",
                  "Wollen Sie an den ausgewählten PC alle Benutzer abmelden?", "LOPC", true},
        PowerCase{"menu_reboot_direct", {}, "IT_Reboot", 1, "PC Reboot", "Wollen Sie alle ausgewählten PC neustarten?",
                  "REBO", false},
        PowerCase{"menu_poweroff_server", {"ServerProxyPower=1"}, "IT_Poweroff", 1, "PC Power off",
                  "Wollen Sie alle ausgewählten PC ausschalten?", "POPC", true},
        PowerCase{"menu_poweroff_cancelled", {}, "IT_Poweroff", 0, "PC Power off",
                  "Wollen Sie alle ausgewählten PC ausschalten?", nullptr, false},
        PowerCase{"button_logout_direct", {}, "BT_Power", 0, nullptr, nullptr, "LOUT", false},
        PowerCase{"button_poweroff_direct", {}, "BT_Power", 2, nullptr, nullptr, "POFF", false},
        PowerCase{"button_reboot_server", {"ServerProxyPower=1"}, "BT_Power", 1, nullptr, nullptr, "REPC", true},
        // ServerProxy alone does not move the power actions to the server.
        PowerCase{"button_reboot_message_channel_on", {"ServerProxy=1"}, "BT_Power", 1, nullptr, nullptr, "REBO", false},
        PowerCase{"button_nothing_chosen", {}, "BT_Power", -1, nullptr, nullptr, nullptr, false},
        PowerCase{"button_cancelled", {}, "BT_Power", -2, nullptr, nullptr, nullptr, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct TextCase
{
    const char *name;
    const char *typed;    // the dialog's text
    const char *expected; // what the PCs get
};

const TextCase MessageCases[] = {
    {"three_lines", "a\nb\nc", "a\\nb\\nc"},
    {"unsafe_characters", "Er sagte \"hallo\" & 'tschüss' `x` <y> \\z $HOME", "Er sagte  hallo     tschüss   x   y>  z  HOME"},
    {"umlauts", "Grüße an Änne", "Grüße an Änne"},
    {"one_line", "Pause!", "Pause!"},
};

class MessageToPcs : public ::testing::TestWithParam<std::tuple<TextCase, bool>> {};

TEST_P(MessageToPcs, CleansJoinsAndSends)
{
    const auto &[c, throughServer] = GetParam();
    ActionRig rig(throughServer ? QStringList{"ServerProxy=1"} : QStringList{});
    ASSERT_TRUE(rig.start());
    rig.console().modal.dialogAnswers.push_back([&c](QDialog &dialog) {
        static_cast<TNachrichtenForm &>(dialog).Nachricht_Memo->setPlainText(QString::fromUtf8(c.typed));
        return TNachrichtenForm::ResultSend;
    });
    rig.button("BT_Nachricht")->click();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.actionButtonsEnabled(); }));
    const QString expected = QString::fromUtf8(c.expected);
    if (throughServer) {
        ASSERT_TRUE(rig.waitForServerRequests(1));
        EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(),
                  rig.request(QStringLiteral(R"("BEFEHL" : "NAPC", "RAUM" : "%1", "TEXT" : "%2")")
                                  .arg(rig.addressList(), base64(expected))));
    }
    for (const QString &address : rig.addresses())
        EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.world().pc(address)->message == expected; }))
            << address.toStdString() << " got " << rig.world().pc(address)->message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pcs, MessageToPcs,
                         ::testing::Combine(::testing::ValuesIn(MessageCases), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_server" : "_direct");
                         });

TEST(MessageToPcs, AnEmptyMessageThroughTheServerCarriesNoText)
{
    ActionRig rig({"ServerProxy=1"});
    ASSERT_TRUE(rig.start());
    rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TNachrichtenForm &>(dialog).Nachricht_Memo->clear();
        return TNachrichtenForm::ResultSend;
    });
    rig.window().mainMenu().IT_nachricht->trigger();
    ASSERT_TRUE(rig.waitForServerRequests(1));
    EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(),
              rig.request(QStringLiteral(R"("BEFEHL" : "NAPC", "RAUM" : "%1")").arg(rig.addressList())));
}

TEST(MessageToPcs, CancelSendsNothingAndTheTextStaysForTheNextUse)
{
    ActionRig rig({"ServerProxy=1"});
    ASSERT_TRUE(rig.start());
    QString seenAtSecondOpening;
    rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TNachrichtenForm &>(dialog).Nachricht_Memo->setPlainText(QStringLiteral("Entwurf"));
        return TNachrichtenForm::ResultCancel;
    });
    rig.console().modal.dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TNachrichtenForm &>(dialog);
        seenAtSecondOpening = form.Nachricht_Memo->toPlainText();
        form.BT_Loesch->click(); // clears, and the dialog stays open
        EXPECT_TRUE(form.Nachricht_Memo->toPlainText().isEmpty());
        return int(QDialog::Rejected); // the window's close button
    });
    rig.button("BT_Nachricht")->click();
    rig.button("BT_Nachricht")->click();
    EXPECT_EQ(seenAtSecondOpening, QStringLiteral("Entwurf"));
    QTest::qWait(300);
    EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty());
}

TEST(MessageToPcs, AfterThePanelWasOpenedWithNoPcTickedNoPcIsAddressed)
{
    // Thumbnails, whose "none" button unticks every PC.
    ActionRig rig({"ServerProxy=1", "GetScreenAbfragen=1"});
    ASSERT_TRUE(rig.start());
    PcPanel &panel = rig.console().program->pcSubsystem().panel();
    panel.BT_untenClick();
    panel.BT_KeineClick();
    ASSERT_TRUE(rig.console().program->pcSubsystem().CollectSelectedAddresses().isEmpty());
    rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TNachrichtenForm &>(dialog).Nachricht_Memo->setPlainText(QStringLiteral("x"));
        return TNachrichtenForm::ResultSend;
    });
    rig.button("BT_Nachricht")->click();
    // Opening the panel asks the server who is logged in; only the message matters here.
    const auto messages = [&] { return rig.serverRequestsSinceStart().filter(QStringLiteral("\"NAPC\"")); };
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !messages().isEmpty(); }));
    EXPECT_EQ(messages(),
              QStringList{rig.request(QStringLiteral(R"("BEFEHL" : "NAPC", "TEXT" : "%1")").arg(base64(QStringLiteral("x"))))});
}

class CommandToPcs : public ::testing::TestWithParam<bool> {};

TEST_P(CommandToPcs, IsTrimmedButOtherwiseSentAsTyped)
{
    const bool throughServer = GetParam();
    ActionRig rig(throughServer ? QStringList{"ServerProxy=1"} : QStringList{});
    ASSERT_TRUE(rig.start());
    rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TBefehlsForm &>(dialog).Ed_Befehl->setText(QStringLiteral("  \troot echo \"$HOME\" & 'x' \t "));
        return TBefehlsForm::ResultSend;
    });
    rig.window().mainMenu().IT_Befehl->trigger();
    const QString expected = QStringLiteral("root echo \"$HOME\" & 'x'");
    if (throughServer) {
        ASSERT_TRUE(rig.waitForServerRequests(1));
        EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(),
                  rig.request(QStringLiteral(R"("BEFEHL" : "EXPC", "RAUM" : "%1", "TEXT" : "%2")")
                                  .arg(rig.addressList(), base64(expected))));
    } else {
        EXPECT_TRUE(rig.everyAgentGot(QStringLiteral("BEFE")));
        EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty());
    }
    for (const QString &address : rig.addresses())
        EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.world().pc(address)->commands == QStringList{expected}; }))
            << address.toStdString();
    // The agents close the connection once they have acted; the delivery ends with that.
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.actionButtonsEnabled(); }));
}

INSTANTIATE_TEST_SUITE_P(Pcs, CommandToPcs, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "server" : "direct"); });

TEST(CommandToPcs, HelpShowsTheHelpTextAndKeepsTheDialogOpen)
{
    ActionRig rig({});
    ASSERT_TRUE(rig.start());
    bool stillOpen = false;
    rig.console().modal.dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TBefehlsForm &>(dialog);
        form.BT_Hilfe->click();
        stillOpen = form.result() == 0;
        return TBefehlsForm::ResultCancel;
    });
    rig.button("BT_Befehl")->click();
    EXPECT_TRUE(stillOpen);
    const QStringList messages = rig.console().modal.messages();
    ASSERT_EQ(messages.size(), 1);
    const QString &help = messages.first();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Bei Eingabe einer URL wird diese an den Clients mit Firefox geöffnet,\rz.B.:\r      ")));
    // Two examples, a bare host name and then an address with its scheme, before the Linux part.
    const QStringList lines = help.split(u'\r');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("      ")) && !lines[2].contains(QStringLiteral("://")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("      http")) && lines[3].contains(QStringLiteral("://")));
    EXPECT_EQ(lines[4], QString());
    EXPECT_TRUE(help.endsWith(QStringLiteral("unterschiedliche Syntax besitzen!")));
    EXPECT_TRUE(help.contains(QStringLiteral("      C:\\Windows\\write.exe\r")));
    // What the agent on a Linux PC really does: each setting of Befehl, and never as root.
    for (const char *setting : {"      aus – ", "      url – ", "      an – ", "nie mit root-Rechten"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(setting))) << setting;
    EXPECT_FALSE(help.contains(QStringLiteral("root apt-get")));
}

// Through the server and with the server gone, a room-wide action is said not to have been
// carried out, each time, and is not logged as carried out.
TEST(PcActionsThroughTheServer, AnOutageIsReportedEachTime)
{
    ActionRig rig({"ServerProxy=1", "ServerProxyPower=1"});
    ASSERT_TRUE(rig.start());
    rig.room.classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.console().program->serverLink().isConnected(); }));
    rig.console().modal.questionAnswers = {true, true};
    rig.window().mainMenu().IT_Reboot->trigger();
    rig.window().mainMenu().IT_Poweroff->trigger();
    const QString notDone = QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\rDer Befehl wurde nicht ausgeführt.");
    EXPECT_EQ(rig.console().modal.messages(), (QStringList{notDone, notDone}));
    EXPECT_TRUE(rig.console().logEntries().filter(QStringLiteral("wird ausgeführt für")).isEmpty());
    EXPECT_TRUE(rig.actionButtonsEnabled());
}

// The dialogs take no more than an agent reads and say so; a request the agents would drop is
// never sent and never counted as reached.
TEST(MessageSize, TheDialogsRefuseWhatAnAgentWouldDrop)
{
    ActionRig rig({});
    ASSERT_TRUE(rig.start());
    const QString tooLong(167 * 1024, u'x');
    const QString justFits(int(AgentTextMaxBytes), u'x');
    QStringList notes;
    QList<bool> sendable;
    rig.console().modal.dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TNachrichtenForm &>(dialog);
        const QString twoLines = QString(29999, u'x') + u'\n' + QString(29999, u'x');
        for (const QString &text : {tooLong, justFits, twoLines}) {
            form.Nachricht_Memo->setPlainText(text);
            notes << form.SizeNote->text();
            sendable << form.BT_Senden->isEnabled();
        }
        return TNachrichtenForm::ResultCancel;
    });
    rig.button("BT_Nachricht")->click();
    rig.console().modal.dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TBefehlsForm &>(dialog);
        // The edit line takes 32767 characters; an umlaut is two bytes.
        for (const QString &text : {QString(30001, u'ä'), QStringLiteral("  ") + QString(30000, u'ä') + QStringLiteral("  ")}) {
            form.Ed_Befehl->setText(text);
            notes << form.SizeNote->text();
            sendable << form.Bt_Senden->isEnabled();
        }
        return TBefehlsForm::ResultCancel;
    });
    rig.button("BT_Befehl")->click();

    EXPECT_EQ(sendable, (QList<bool>{false, true, false, false, true}));
    EXPECT_EQ(notes[0], QStringLiteral("Zu lang: ein PC nimmt höchstens 60000 Bytes an, %1 zu viel").arg(167 * 1024 - 60000));
    EXPECT_EQ(notes[1], QStringLiteral("Ein PC nimmt höchstens 60000 Bytes an, noch frei: 0"));
    // A line break goes out as backslash-n, and the backslash is escaped: three bytes.
    EXPECT_EQ(notes[2], QStringLiteral("Zu lang: ein PC nimmt höchstens 60000 Bytes an, 1 zu viel"));
    EXPECT_EQ(notes[3], QStringLiteral("Zu lang: ein PC nimmt höchstens 60000 Bytes an, 2 zu viel"));
    EXPECT_EQ(notes[4], notes[1]) << "the blanks around a command are not sent";
}

TEST(MessageSize, ARequestTooLongForTheAgentsCountsAsNotReached)
{
    ActionRig rig({});
    ASSERT_TRUE(rig.start());
    AgentDelivery *delivery =
        rig.console().program->pcSubsystem().SendToPCs(rig.addresses(), QStringLiteral("NACH"), QString(70000, u'x'));
    bool finished = false;
    int reached = -1;
    QStringList notReached;
    QObject::connect(delivery, &AgentDelivery::finished, [&] {
        finished = true;
        reached = delivery->reached();
        notReached = delivery->notReached();
    });
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return finished; }));
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(notReached, rig.addresses());
    for (const QString &address : rig.addresses())
        EXPECT_FALSE(rig.agentCommands(address).contains(QStringLiteral("NACH"))) << address.toStdString();
    EXPECT_FALSE(rig.console().logEntries().filter(QStringLiteral("FEHLER! Auftrag zu groß für den PC")).isEmpty());
}

} // namespace
