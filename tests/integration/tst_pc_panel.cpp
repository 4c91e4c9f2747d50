// The PC panel and the PC menu in the real main window: the list and thumbnail arithmetic, the
// ticks and what they select, the menu's entries and tags, and the viewer's arguments.
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/AgentPoller.h"
#include "pcs/PcMenuAction.h"
#include "pcs/ui/PcCheckList.h"
#include "pcs/ui/PcMenu.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/ThumbnailImage.h"
#include "common/ReversePairs.h"
#include "server/RoomModel.h"
#include "support/PcRig.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

int desktopHeight()
{
    return QGuiApplication::primaryScreen()->virtualGeometry().height();
}

TEST(PcPanel, ThumbnailGridInTheDefaultWindow)
{
    PcRig rig(5, {QStringLiteral("GetScreenAbfragen=1")});
    rig.loadRoom();
    THauptfenster &w = rig.window();
    PcPanel &panel = rig.pcs().panel();
    const int base = w.panelLayout().baseHeight; // 673
    panel.BT_untenClick();

    EXPECT_TRUE(w.buttonPanel().PrimaryButton(13)->isHidden());
    EXPECT_TRUE(w.buttonPanel().AlternateButton(13)->isVisible());
    EXPECT_TRUE(panel.ScrollBox->isVisible());
    EXPECT_EQ(panel.ScrollBox->geometry().topLeft(), QPoint(0, w.panelLayout().panelTop - 1));
    EXPECT_EQ(panel.ScrollBox->width(), 234);
    // (234 - 30) div 210 = 0, so one column. A share of 210 div 3 - 10 = 60 cuts "Angemeldet",
    // so each button is as wide as its caption, in one row 10 apart.
    EXPECT_EQ(panel.BT_alle->pos(), QPoint(10, 5));
    EXPECT_EQ(panel.BT_Keine->pos(), QPoint(panel.BT_alle->geometry().right() + 11, 5));
    EXPECT_EQ(panel.BT_Angemeldet->pos(), QPoint(panel.BT_Keine->geometry().right() + 11, 5));
    EXPECT_LE(panel.BT_Angemeldet->geometry().right(), 234 - 10);
    EXPECT_EQ(panel.ThumbImage[4]->geometry(), QRect(10, 4 * 160 + 35, 200, 130));
    EXPECT_EQ(panel.ThumbImage[4]->bitmap().size(), QSize(200, 130));
    EXPECT_EQ(panel.ThumbCheck[4]->geometry(), QRect(10, 4 * 160 + 35 + 130, 200, 20));
    EXPECT_TRUE(panel.ThumbCheck[4]->isChecked());
    // Range 675 + 160; the desktop may cut it, never below 80.
    const int h = std::max(80, std::min(835, desktopHeight() - 80 - base - 60));
    EXPECT_EQ(panel.ScrollBox->height(), h);
    EXPECT_EQ(w.clientHeight(), h + base);

    panel.BT_untenClick(); // closing keeps what was built
    EXPECT_EQ(w.clientHeight(), base);
    EXPECT_FALSE(panel.ScrollBox->isVisible());
    EXPECT_TRUE(panel.ThumbnailsBuilt);
    EXPECT_TRUE(w.buttonPanel().AlternateButton(13)->isHidden());
}

TEST(PcPanel, ListHeightTicksAndANewPcList)
{
    PcRig rig(6);
    rig.loadRoom();
    THauptfenster &w = rig.window();
    PcPanel &panel = rig.pcs().panel();
    const int base = w.panelLayout().baseHeight;
    rig.rooms().setPcLogin(1, QStringLiteral("srv.b"));
    rig.rooms().setPcUser(1, QStringLiteral("agent.b"));
    rig.rooms().setPcUser(2, QStringLiteral("agent.c*"));

    EXPECT_EQ(panel.CollectSelectedAddresses(), rig.rooms().PcAddresses); // never opened: all
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ListBuilt);
    const int rowHeight = panel.CLB_PC->itemHeight() + 1;
    const int listHeight = std::max(80, std::min(6 * rowHeight, desktopHeight() - 80 - base));
    EXPECT_EQ(panel.CLB_PC->height(), listHeight);
    EXPECT_EQ(w.clientHeight(), listHeight + base);
    EXPECT_EQ(panel.CLB_PC->item(1)->text(), rig.world().pcs()[1].name + QStringLiteral(" (srv.b)"));
    EXPECT_EQ(panel.CLB_PC->item(2)->text(), rig.world().pcs()[2].name + QStringLiteral(" (agent.c*)"));
    EXPECT_EQ(panel.CLB_PC->item(3)->text(), rig.world().pcs()[3].name);
    EXPECT_EQ(panel.CLB_PC->rowTextColour(1), QColor(0, 0, 255));
    EXPECT_EQ(panel.CLB_PC->rowTextColour(3), QColor(Qt::black));

    // The drawn row: blue text where a user is shown, none where only the name is.
    const QImage drawn = panel.CLB_PC->grab().toImage();
    const auto rowHasBlue = [&](int row) {
        const QRect rect = panel.CLB_PC->visualItemRect(panel.CLB_PC->item(row));
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left() + 15; x < rect.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(rowHasBlue(1));
    EXPECT_FALSE(rowHasBlue(3));

    panel.CLB_PC->setTicked(0, false);
    panel.CLB_PC->setTicked(4, false);
    panel.BT_untenClick(); // closed, the ticks still count
    const QStringList expected{rig.address(1), rig.address(2), rig.address(3), rig.address(5)};
    EXPECT_EQ(panel.CollectSelectedAddresses(), expected);
    panel.BT_untenClick(); // open again: same ticks
    EXPECT_EQ(panel.CollectSelectedAddresses(), expected);
    EXPECT_EQ(w.clientHeight(), listHeight + base);

    rig.loadRoom(); // a new PC list discards the list and closes the panel
    EXPECT_TRUE(rig.log().contains(QStringLiteral("CLB-Clear")));
    EXPECT_FALSE(panel.ListBuilt);
    EXPECT_EQ(w.clientHeight(), base);
    EXPECT_FALSE(w.buttonPanel().PrimaryButton(13)->isHidden());
    EXPECT_EQ(panel.CollectSelectedAddresses(), rig.rooms().PcAddresses);
    panel.BT_untenClick();
    EXPECT_EQ(panel.CollectSelectedAddresses(), rig.rooms().PcAddresses); // all ticked again
}

TEST(PcPanel, SelectionButtonsAndANewThumbnailList)
{
    PcRig rig(4, {QStringLiteral("GetScreenAbfragen=1")});
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    rig.rooms().setPcLogin(0, QStringLiteral("srv.a"));
    rig.rooms().setPcUser(2, QStringLiteral("agent.c"));
    panel.BT_untenClick();

    panel.BT_Keine->click();
    EXPECT_EQ(panel.CollectSelectedAddresses(), QStringList());
    panel.BT_Angemeldet->click();
    EXPECT_EQ(panel.CollectSelectedAddresses(), (QStringList{rig.address(0), rig.address(2)}));
    panel.BT_alle->click();
    EXPECT_EQ(panel.CollectSelectedAddresses(), rig.rooms().PcAddresses);
    panel.ThumbCheck[3]->setChecked(false);

    rig.loadRoom();
    EXPECT_TRUE(rig.log().contains(QStringLiteral("Screen-Bilder-Clear (4)")));
    EXPECT_FALSE(panel.ThumbnailsBuilt);
    EXPECT_EQ(panel.ThumbImage[0], nullptr);
    EXPECT_EQ(panel.CollectSelectedAddresses(), rig.rooms().PcAddresses);
    panel.BT_untenClick();
    EXPECT_TRUE(panel.ThumbCheck[3]->isChecked());
}

// The rig's room loaded and its PC panel opened.
PcPanel &openPanel(PcRig &rig)
{
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    return panel;
}

// Every scale the dialog allows, in the default two columns and in one: the three selection
// buttons show their whole captions (as the style lays out a button's contents), inside the
// window and clear of each other.
TEST(PcPanel, SelectionButtonsShowTheirWholeCaptionsAtEveryScale)
{
    struct Case { const char *scale, *columns; };
    const Case cases[] = {{"30", "2"}, {"50", "2"}, {"100", "2"}, {"200", "2"}, {"100", "1"}, {"200", "1"}, {"50", "3"}};
    for (const Case &c : cases) {
        PcRig rig(30, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("Skalierung=") + QLatin1String(c.scale),
                       QStringLiteral("Spalten=") + QLatin1String(c.columns)});
        PcPanel &panel = openPanel(rig);
        const std::string name = std::string(c.scale) + "% " + c.columns + " columns";
        const QWidget *contents = panel.BT_alle->parentWidget();
        QRect taken;
        for (const QPushButton *button : {panel.BT_alle, panel.BT_Keine, panel.BT_Angemeldet}) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            EXPECT_GE(room.width(), button->fontMetrics().horizontalAdvance(button->text()))
                << name << ": " << qPrintable(button->text());
            EXPECT_TRUE(contents->rect().contains(button->geometry())) << name << ": " << qPrintable(button->text());
            EXPECT_FALSE(taken.intersects(button->geometry())) << name << ": " << qPrintable(button->text());
            taken |= button->geometry();
        }
        // The thumbnails start below the buttons.
        EXPECT_GT(panel.ThumbImage[0]->y(), taken.bottom()) << name;
    }
}

// Thumbnail sizes any user may type into the file: the panel opens and draws every picture.
TEST(PcPanel, ExtremeThumbnailSizesStillDraw)
{
    struct Case { const char *width, *height; QSize bitmap; };
    const Case cases[] = {
        {"-10", "20", QSize(40, 10)},
        {"0", "0", QSize(40, 10)},
        {"100000", "100000", QSize(1920, 1180)},
    };
    for (const Case &c : cases) {
        PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("ThumbnailWidth=") + QLatin1String(c.width),
                      QStringLiteral("ThumbnailHeight=") + QLatin1String(c.height)});
        PcPanel &panel = openPanel(rig);
        ASSERT_TRUE(panel.ThumbnailsBuilt) << c.width;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(panel.ThumbImage[i]->bitmap().size(), c.bitmap) << c.width << " " << i;
            EXPECT_GE(panel.ThumbCheck[i]->y(), panel.ThumbImage[i]->geometry().bottom()) << c.width;
        }
        ASSERT_TRUE(rig.tick()) << c.width;
        EXPECT_FALSE(rig.log().join(u'|').contains(QStringLiteral("FEHLER: Darstellen"))) << c.width;
    }
}

// The list was built, then the dialog switched thumbnails on (and back off): both forms show
// the one selection, so what either shows is what an action reaches.
TEST(PcPanel, BothFormsShowTheOneSelection)
{
    PcRig rig(4);
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ListBuilt);
    panel.CLB_PC->setTicked(2, false);
    panel.BT_untenClick();

    rig.console.program->settings().GetScreenAbfragen = true;
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ThumbnailsBuilt);
    EXPECT_FALSE(panel.CLB_PC->isVisible());
    EXPECT_FALSE(panel.ThumbCheck[2]->isChecked()); // built from the list's ticks
    panel.BT_Keine->click();
    EXPECT_EQ(panel.CollectSelectedAddresses(), QStringList());
    panel.BT_untenClick(); // closed, the ticks still count
    EXPECT_EQ(panel.CollectSelectedAddresses(), QStringList());

    rig.console.program->settings().GetScreenAbfragen = false;
    panel.BT_untenClick();
    EXPECT_FALSE(panel.ScrollBox->isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel.CLB_PC->isTicked(i)) << i;
    panel.CLB_PC->setTicked(1, true);
    EXPECT_TRUE(panel.ThumbCheck[1]->isChecked());
    EXPECT_EQ(panel.CollectSelectedAddresses(), QStringList{rig.address(1)});
}

QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

TEST(PcMenu, EntriesOrderAndTags)
{
    PcRig rig(9, {QStringLiteral("PCMenueVNCVisible=1"), QStringLiteral("PCMenueSperrVisible=1"),
                  QStringLiteral("PCMenuePowerlVisible=1")});
    rig.loadRoom();
    QMenu *menuPc = rig.window().mainMenu().Menu_PC;
    ASSERT_EQ(menuPc->actions().size(), 9);
    QMenu *pc7 = menuPc->actions()[7]->menu();
    ASSERT_NE(pc7, nullptr);
    EXPECT_EQ(pc7->title(), rig.world().pcs()[7].name);
    EXPECT_EQ(captions(pc7), (QStringList{QStringLiteral("Zeigen"), QStringLiteral("Verbinden"),
                                          QStringLiteral("Sperren"), QStringLiteral("Freigeben"),
                                          QStringLiteral("Logout"), QStringLiteral("Reboot"),
                                          QStringLiteral("Power Off")}));
    QList<int> tags;
    for (const QAction *action : pc7->actions())
        tags << action->data().toInt();
    EXPECT_EQ(tags, (QList<int>{7, 107, 207, 307, 407, 507, 607}));
    // The viewer program of the default configuration does not exist here: the built-in one serves.
    EXPECT_TRUE(pc7->actions()[0]->isEnabled());
    EXPECT_FALSE(rig.console.program->run().ExternalViewer);
    EXPECT_TRUE(pc7->actions()[2]->isEnabled());

    // The submenu shows the PC's user once one is known.
    rig.rooms().setPcUser(7, QStringLiteral("gustav"));
    EXPECT_EQ(pc7->title(), QStringLiteral("gustav"));

    // 607 powers off the PC at index 7 and no other.
    pc7->actions()[6]->trigger();
    EXPECT_TRUE(rig.log().contains(QStringLiteral("Befehl POFF wird an ") + rig.address(7) + QStringLiteral(" ausgeführt.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.world().pcs()[7].poweredOn; }, 2000));
    for (int i = 0; i < 9; ++i) {
        if (i != 7) {
            EXPECT_TRUE(rig.world().pcs()[std::size_t(i)].poweredOn) << i;
        }
    }

    // "Sperren" locks with the clock by default.
    menuPc->actions()[2]->menu()->actions()[2]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.world().pcs()[2].lock == sim::ScreenLock::WithClock; }, 2000));
}

TEST(PcMenu, OnlyTheLockGroupAndAnEmptyRoom)
{
    PcRig rig(2, {QStringLiteral("PCMenueSperrVisible=1"), QStringLiteral("GetScreenAbfragen=1")},
              [](sim::ClassroomOptions &) {});
    rig.console.program->settings().mitUhr = false;
    rig.loadRoom();
    QMenu *menuPc = rig.window().mainMenu().Menu_PC;
    QMenu *pc1 = menuPc->actions()[1]->menu();
    EXPECT_EQ(captions(pc1), (QStringList{QStringLiteral("Sperren"), QStringLiteral("Freigeben")}));
    EXPECT_EQ(pc1->actions()[0]->data().toInt(), 201);
    pc1->actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.world().pcs()[1].lock == sim::ScreenLock::Plain; }, 2000));
    // Without ScreenMenueVNCVisible the thumbnails carry no pop-up.
    rig.pcs().panel().BT_untenClick();
    EXPECT_EQ(rig.pcs().panel().ThumbImage[0]->popupMenu(), nullptr);

    rig.rooms().replaceCurrentRoomPcs({});
    EXPECT_EQ(captions(menuPc), QStringList{QStringLiteral("Keine PC!")});
    EXPECT_EQ(menuPc->actions()[0]->menu(), nullptr);
}

// A stand-in for the viewer that writes its arguments, one per line, beside itself.
QString writeViewerScript(const QString &folder)
{
    const QString path = folder + QStringLiteral("/viewer.sh");
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                 "mv \"$0.args.tmp\" \"$0.args\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

QStringList readArguments(const QString &script)
{
    QFile file(script + QStringLiteral(".args"));
    if (!QTest::qWaitFor([&] { return file.exists(); }, 5000) || !file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(viewer did not run)")};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.remove();
    return lines.mid(0, lines.size() - 1);
}

TEST(PcMenu, ViewerStartsWithAnArgumentList)
{
    QTemporaryDir scriptDir;
    const QString viewer = writeViewerScript(scriptDir.path());
    PcRig rig(3, {QStringLiteral("PCMenueVNCVisible=1"), QStringLiteral("ScreenMenueVNCVisible=1"),
                  QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("UltraVNCPfad=") + viewer});
    ASSERT_TRUE(rig.console.program->run().ViewerFound);
    ASSERT_TRUE(rig.console.program->run().ExternalViewer);
    rig.console.program->login().VncPassword = ReversePairs("pass word;$(x)");
    rig.loadRoom();

    QMenu *pc2 = rig.window().mainMenu().Menu_PC->actions()[2]->menu();
    ASSERT_TRUE(pc2->actions()[0]->isEnabled());
    pc2->actions()[0]->trigger(); // Zeigen
    const QString target = rig.address(2) + QStringLiteral(":4711");
    EXPECT_EQ(readArguments(viewer), (QStringList{target, QStringLiteral("-viewonly"), QStringLiteral("-password"),
                                                   QStringLiteral("pass word;$(x)")}));
    EXPECT_TRUE(rig.log().contains(viewer + QLatin1Char(' ') + target + QStringLiteral(" -viewonly")));
    for (const QString &entry : rig.log())
        EXPECT_FALSE(entry.contains(QStringLiteral("pass word"))) << qPrintable(entry);

    // The thumbnail's pop-up starts the same viewer with control.
    rig.pcs().panel().BT_untenClick();
    QMenu *popup = rig.pcs().panel().ThumbImage[1]->popupMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(captions(popup), (QStringList{QStringLiteral("Zeigen"), QStringLiteral("Verbinden")}));
    EXPECT_EQ(popup->actions()[1]->data().toInt(), 101);
    popup->actions()[1]->trigger();
    EXPECT_EQ(readArguments(viewer), (QStringList{rig.address(1) + QStringLiteral(":4711"), QStringLiteral("-password"),
                                                   QStringLiteral("pass word;$(x)")}));
}

// A viewer that was there at start but is gone or no longer executable: the teacher sees why
// nothing opens, and the log says it failed instead of only showing the command line.
TEST(PcMenu, AViewerThatDoesNotStartIsReported)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &viewer)> breakIt;
    };
    const Case cases[] = {
        {"missing", [](const QString &viewer) { QFile::remove(viewer); }},
        {"not executable",
         [](const QString &viewer) {
             QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }},
    };
    for (const Case &c : cases) {
        QTemporaryDir scriptDir;
        const QString viewer = writeViewerScript(scriptDir.path());
        PcRig rig(2, {QStringLiteral("PCMenueVNCVisible=1"), QStringLiteral("UltraVNCPfad=") + viewer});
        ASSERT_TRUE(rig.console.program->run().ViewerFound) << c.name;
        rig.loadRoom();
        c.breakIt(viewer);
        QMenu *pc1 = rig.window().mainMenu().Menu_PC->actions()[1]->menu();
        pc1->actions()[1]->trigger(); // Verbinden
        const QStringList messages = rig.console.modal.messages();
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Fehler\r\r") + viewer + QStringLiteral(": ")))
            << c.name << ": " << qPrintable(messages.first());
        EXPECT_EQ(rig.logCount(QStringLiteral("FEHLER: Viewer nicht gestartet: ") + viewer), 1) << c.name;
    }
}

} // namespace

namespace {

// Not a check: the top of the thumbnail panel, with its selection buttons, at 50, 100 and 200 %,
// to look at. Run with --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT_DIR=<folder>.
TEST(PcPanelScreenshot, DISABLED_SelectionButtonsAtThreeScales)
{
    const QString folder = qEnvironmentVariable("MINIPT_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty());
    for (int scale : {50, 100, 200}) {
        PcRig rig(6, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("Skalierung=%1").arg(scale)});
        rig.loadRoom();
        rig.rooms().setPcLogin(1, QStringLiteral("anna.101"));
        rig.pcs().panel().BT_untenClick();
        for (int t = 0; t < 6; ++t)
            ASSERT_TRUE(rig.tick());
        const QScrollArea *box = rig.pcs().panel().ScrollBox;
        const QRect strip(box->mapTo(&rig.window(), QPoint(0, 0)), QSize(box->width(), std::min(box->height(), 260)));
        const QString file = QStringLiteral("%1/selection-buttons-%2.png").arg(folder).arg(scale, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(rig.window().grab(strip).save(file)) << qPrintable(file);
    }
}

// Not a check: renders the thumbnail panel of a polled room of 24 PCs for the documentation.
// Run with --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT=<png path>.
TEST(PcPanelScreenshot, DISABLED_TwentyFourPcs)
{
    const QString target = qEnvironmentVariable("MINIPT_SCREENSHOT");
    ASSERT_FALSE(target.isEmpty());
    PcRig rig(24, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("Spalten=9"),
                   QStringLiteral("Skalierung=80"), QStringLiteral("ScreenMenueVNCVisible=1")},
              [](sim::ClassroomOptions &options) { options.screenSize = QSize(1280, 800); });
    for (int i : {3, 9, 17})
        rig.world().lockScreen(i, sim::ScreenLock::WithClock);
    for (int i : {6, 21})
        rig.world().lockScreen(i, sim::ScreenLock::Plain);
    rig.world().showMessage(12, QStringLiteral("Bitte speichert eure Arbeit, wir machen in 5 Minuten Schluss."));
    rig.loadRoom();
    rig.rooms().setPcLogin(0, QStringLiteral("anna.101"));
    rig.pcs().panel().BT_untenClick();
    for (int t = 0; t < 25; ++t)
        ASSERT_TRUE(rig.tick());
    QTest::qWait(200);
    ASSERT_TRUE(rig.window().grab().save(target));
}

} // namespace
