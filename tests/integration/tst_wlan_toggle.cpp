// The WLAN toggle from the offscreen main window against the simulated classroom: the group
// request, the choice dialog with its filtered groups shown as they are, switching the
// chosen group, and the ways back to "no group".
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/WlanToggle.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "server/ui/TAuswahlForm.h"
#include "support/RoomRig.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Both polls are on but would first fire long after each test has ended.
const QStringList PollingOn{"debug=1", "LoginsAbfragen=1", "LoginLoop=60000", "GetinfoAbfragen=1",
                            "GetInfoLoop=60000"};

struct WlanRig : RoomRig
{
    explicit WlanRig(sim::ClassroomOptions options = ClassroomConsole::testOptions())
        : RoomRig(PollingOn, {}, std::move(options))
    {
    }

    bool shown(const char *name) const
    {
        const QToolButton *b = button(QString::fromLatin1(name));
        return b && !b->isHidden();
    }
    bool pollingOn() const
    {
        MiniPtProgram &p = *console().program;
        return p.loginPolling().Timer_LoginsAbfragen()->isActive()
               && p.pcSubsystem().Timer_GetinfoAbfragen()->isActive();
    }
    bool pollingOff() const
    {
        MiniPtProgram &p = *console().program;
        return !p.loginPolling().Timer_LoginsAbfragen()->isActive()
               && !p.pcSubsystem().Timer_GetinfoAbfragen()->isActive();
    }
    ScriptedModalUi &modal() const { return console().modal; }
    bool dialogShown() const
    {
        return std::any_of(modal().shown.begin(), modal().shown.end(),
                           [](const auto &s) { return s.kind == QLatin1String("dialog"); });
    }
    // Answers the group dialog by choosing this item (-1: none) and confirming.
    void answerWith(int index)
    {
        modal().dialogAnswers.push_back([index](QDialog &dialog) {
            static_cast<TAuswahlForm &>(dialog).select(index);
            return TAuswahlForm::ResultSet;
        });
    }
    // Asks for the groups with the blue button and waits for the dialog to have run.
    bool chooseGroup(int index)
    {
        answerWith(index);
        const auto before = modal().shown.size();
        button(QStringLiteral("bt_wlan_blau"))->click();
        return ClassroomConsole::waitFor([&] { return modal().shown.size() > before && !control->wlan().WLAN_Timer()->isActive(); });
    }
};

TEST(WlanGroup, ChosenGroupShowsBlockedThenSwitchesOnAndOff)
{
    WlanRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.pollingOn());
    ASSERT_TRUE(rig.shown("bt_wlan_blau"));

    QStringList choices;
    QString caption, question, buttonCaption;
    int preselected = 0;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        choices = form.choices();
        caption = form.windowTitle();
        question = form.Label1->text();
        buttonCaption = form.bt_setzen->text();
        preselected = form.selectedIndex();
        form.select(2);
        return TAuswahlForm::ResultSet;
    });
    rig.button("bt_wlan_blau")->click();
    // While the group request is pending no poll may take its reply.
    EXPECT_TRUE(rig.pollingOff());
    // Sent on the next turn of the event loop, after what had already arrived.
    EXPECT_TRUE(ClassroomConsole::waitFor(
        [&] { return rig.console().program->serverLink().pendingRequest() == ServerRequest::GGRP; }));
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.control->wlan().WlanGroup.isEmpty(); }));

    EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(), rig.request(R"("BEFEHL" : "GGRP", "RAUM" : "R101")"));
    EXPECT_EQ(choices, (QStringList{"klasse_5a", "klasse_6b", "ag_robotik"}));
    EXPECT_EQ(caption, QStringLiteral("WLAN Freigabe"));
    EXPECT_EQ(question, QStringLiteral("Welche Gruppe wollen Sie managen?"));
    EXPECT_EQ(buttonCaption, QStringLiteral("Festlegen"));
    EXPECT_EQ(preselected, -1);

    // Stored with its single underscore and shown as blocked, without asking the server.
    EXPECT_EQ(rig.control->wlan().WlanGroup, QStringLiteral("ag_robotik"));
    EXPECT_TRUE(rig.shown("bt_wlan_red"));
    EXPECT_TRUE(rig.button("bt_wlan_red")->isEnabled());
    EXPECT_FALSE(rig.shown("bt_wlan_blau"));
    EXPECT_FALSE(rig.shown("bt_wlan_green"));
    EXPECT_EQ(rig.panel().PrimaryButton(6), rig.panel().wlanGreenButton());
    EXPECT_TRUE(rig.pollingOn());
    EXPECT_TRUE(rig.console().program->serverLink().isIdle());
    EXPECT_FALSE(rig.control->resetTimers().ResetWLAN_Timer()->isActive());
    EXPECT_TRUE(rig.console().logEntries().contains(QStringLiteral("WLAN-Gruppe: ag_robotik")));
    EXPECT_EQ(rig.serverRequestsSinceStart().size(), 1);

    rig.button("bt_wlan_red")->click();
    EXPECT_TRUE(rig.shown("bt_wlan_green"));
    EXPECT_FALSE(rig.shown("bt_wlan_red"));
    EXPECT_TRUE(rig.control->resetTimers().ResetWLAN_Timer()->isActive());
    ASSERT_TRUE(rig.waitForServerRequests(2));
    EXPECT_EQ(rig.serverRequestsSinceStart()[1], rig.request(R"("BEFEHL" : "WLON", "RAUM" : "ag_robotik")"));

    rig.button("bt_wlan_green")->click();
    EXPECT_TRUE(rig.shown("bt_wlan_red"));
    EXPECT_FALSE(rig.shown("bt_wlan_green"));
    ASSERT_TRUE(rig.waitForServerRequests(3));
    EXPECT_EQ(rig.serverRequestsSinceStart()[2], rig.request(R"("BEFEHL" : "WLOF", "RAUM" : "ag_robotik")"));
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.world().isWlanBlocked(QStringLiteral("ag_robotik")); }));
}

struct MenuCase
{
    const char *name;
    bool popup;
};

class WlanMenuEntry : public ::testing::TestWithParam<MenuCase> {};

TEST_P(WlanMenuEntry, AsksForTheGroupsOfNoRoomAndACancelChangesNothing)
{
    WlanRig rig;
    ASSERT_TRUE(rig.start());
    QAction *entry = GetParam().popup ? rig.control->wlan().IT_WLANPOP() : rig.window().mainMenu().IT_WLAN;
    EXPECT_EQ(entry->text().remove(u'&'), QStringLiteral("WLAN Sperre"));
    entry->trigger();
    EXPECT_TRUE(rig.pollingOff());
    // The scripted dialog is cancelled.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.dialogShown() && rig.pollingOn(); }));
    EXPECT_EQ(rig.serverRequestsSinceStart(), QStringList{rig.request(R"("BEFEHL" : "GGRP")")});
    EXPECT_TRUE(rig.shown("bt_wlan_blau"));
    EXPECT_TRUE(rig.control->wlan().WlanGroup.isEmpty());
    EXPECT_TRUE(rig.console().program->serverLink().isIdle());
}

INSTANTIATE_TEST_SUITE_P(Wlan, WlanMenuEntry,
                         ::testing::Values(MenuCase{"configuration_menu", false}, MenuCase{"popup_menu", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Underscores show as they are; an ampersand, the shortcut marker of the buttons, is doubled
// for display so it shows too; the chosen name goes to the server unchanged.
TEST(WlanGroup, NamesShowAsTheyAreAndAreSentUnchanged)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.wlanGroups = {QStringLiteral("klasse_5a"), QStringLiteral("Q&A__ag")};
    WlanRig rig(options);
    ASSERT_TRUE(rig.start());
    QStringList shownTexts;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        for (const QRadioButton *item : form.findChildren<QRadioButton *>())
            shownTexts << item->text();
        form.select(1);
        return TAuswahlForm::ResultSet;
    });
    rig.button("bt_wlan_blau")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.control->wlan().WlanGroup.isEmpty(); }));
    EXPECT_EQ(shownTexts, (QStringList{"klasse_5a", "Q&&A__ag"}));
    EXPECT_EQ(rig.control->wlan().WlanGroup, QStringLiteral("Q&A__ag"));
    rig.button("bt_wlan_red")->click();
    ASSERT_TRUE(rig.waitForServerRequests(2));
    EXPECT_EQ(rig.serverRequestsSinceStart()[1], rig.request(R"("BEFEHL" : "WLON", "RAUM" : "Q&A__ag")"));
}

TEST(WlanGroup, NoGroupsLeftShowsTheMessageAndNoDialog)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.wlanGroups = {QStringLiteral("teachers"), QStringLiteral("p_wifi"), QStringLiteral("teachers")};
    WlanRig rig(options);
    ASSERT_TRUE(rig.start());
    rig.button("bt_wlan_blau")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.modal().messages().isEmpty(); }));
    EXPECT_EQ(rig.modal().messages(),
              QStringList{"WLAN Freigabe\r\rKeine Gruppen zur Auswahl vorhanden!\rBitte tragen Sie sich in der "
                          "Pultora in die Klassen/Projekte ein."});
    EXPECT_FALSE(rig.dialogShown());
    EXPECT_TRUE(rig.pollingOn());
    EXPECT_TRUE(rig.console().program->serverLink().isIdle());
    EXPECT_TRUE(rig.shown("bt_wlan_blau"));
}

TEST(WlanGroup, ConfirmingWithoutAChoiceReturnsToBlueAndStopsTheCountdown)
{
    WlanRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.chooseGroup(0));
    rig.button("bt_wlan_red")->click();
    ASSERT_TRUE(rig.control->resetTimers().ResetWLAN_Timer()->isActive());

    rig.answerWith(-1);
    const auto before = rig.modal().shown.size();
    rig.window().mainMenu().IT_WLAN->trigger();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.modal().shown.size() > before && rig.pollingOn(); }));
    EXPECT_TRUE(rig.control->wlan().WlanGroup.isEmpty());
    EXPECT_TRUE(rig.shown("bt_wlan_blau"));
    EXPECT_TRUE(rig.button("bt_wlan_blau")->isEnabled());
    EXPECT_FALSE(rig.shown("bt_wlan_green"));
    EXPECT_FALSE(rig.shown("bt_wlan_red"));
    EXPECT_EQ(rig.panel().PrimaryButton(6), rig.button("bt_wlan_blau"));
    EXPECT_FALSE(rig.control->resetTimers().ResetWLAN_Timer()->isActive());
    EXPECT_EQ(rig.console().logEntries().constLast(), QStringLiteral("WLAN-Gruppe gelöscht"));
}

TEST(ResetWlanTimer, FiresAfterTheFirstSwitchAndForgetsTheGroup)
{
    WlanRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.control->resetTimers().ResetWLAN_Timer()->interval(), 2'700'000);
    ASSERT_TRUE(rig.chooseGroup(1));
    rig.control->resetTimers().ResetWLAN_Timer()->setInterval(300);
    rig.button("bt_wlan_red")->click();
    ASSERT_TRUE(rig.waitForServerRequests(2));
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.shown("bt_wlan_blau"); }, 3000));
    EXPECT_TRUE(rig.control->wlan().WlanGroup.isEmpty());
    EXPECT_FALSE(rig.shown("bt_wlan_green"));
    EXPECT_FALSE(rig.shown("bt_wlan_red"));
    EXPECT_EQ(rig.panel().PrimaryButton(6), rig.button("bt_wlan_blau"));
    EXPECT_FALSE(rig.control->resetTimers().ResetWLAN_Timer()->isActive());
    QTest::qWait(100);
    EXPECT_EQ(rig.serverRequestsSinceStart().size(), 2) << "the tick asks the server nothing";
}

} // namespace
