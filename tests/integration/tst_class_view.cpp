// "Klassenansicht" in the real main window against simulated PCs on loopback: how it opens,
// that it shares one selection with the PC panel and the actions, its tiles' pictures and
// states, keys and clicks, the re-flow, the watched polling pace and its place in the per-user
// file.
#include "base/PanelFunctions.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/AgentLimitsFromSettings.h"
#include "pcs/AgentPoller.h"
#include "pcs/ClassViewLayout.h"
#include "pcs/PcSelection.h"
#include "pcs/PcTexts.h"
#include "pcs/PictureDecoder.h"
#include "pcs/WatchedPollPace.h"
#include "pcs/ui/ClassView.h"
#include "pcs/ui/ClassViewTile.h"
#include "pcs/ui/PcCheckList.h"
#include "pcs/ui/PcMenu.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/PictureWindow.h"
#include "pcs/ui/ThumbnailImage.h"
#include "room/ui/RoomControl.h"
#include "room/ui/RoomToggles.h"
#include "server/RoomModel.h"
#include "support/PcRig.h"

#include "HostilePictures.h"

#include "common/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

ClassView &openView(PcRig &rig)
{
    ClassView &view = rig.pcs().classView();
    view.open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    return view;
}

QString ticksOfView(const ClassView &view)
{
    QString text;
    for (int i = 0; i < view.tileCount(); ++i)
        text += view.tile(i)->isTicked() ? u'x' : u'.';
    return text;
}

QString ticksOfList(const PcPanel &panel)
{
    QString text;
    for (int i = 0; i < panel.CLB_PC->count(); ++i)
        text += panel.CLB_PC->isTicked(i) ? u'x' : u'.';
    return text;
}

QStringList commandsOf(PcRig &rig, int pc)
{
    QStringList commands = rig.agentCommands(pc);
    commands.removeAll(QStringLiteral("GINF"));
    commands.removeAll(QStringLiteral("GSCR"));
    commands.removeAll(QStringLiteral("STARTE"));
    commands.removeAll(QStringLiteral("ENDE"));
    return commands;
}

void click(QWidget *tile, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(tile, Qt::LeftButton, modifiers, QPoint(tile->width() / 2, 20));
}

TEST(ClassView, WithoutARoomItSaysSoInsteadOfShowingNoTiles)
{
    PcRig rig(3);
    rig.window().mainMenu().enableRoomItems();
    rig.window().mainMenu().IT_Klassenansicht->trigger();
    EXPECT_FALSE(rig.pcs().classView().isVisible());
    ASSERT_EQ(rig.console.modal.messages().size(), 1);
    EXPECT_TRUE(rig.console.modal.messages().first().startsWith(QStringLiteral("Noch kein Raum bekannt.")));
}

TEST(ClassView, OpensFromTheRoomMenuTheListButtonAndTheKeyboard)
{
    PcRig rig(3);
    rig.loadRoom();
    THauptfenster &window = rig.window();
    MainMenu &menu = window.mainMenu();
    EXPECT_FALSE(menu.IT_Klassenansicht->isEnabled()); // no room yet
    menu.enableRoomItems();
    EXPECT_EQ(menu.IT_Klassenansicht->text().remove(u'&'), QStringLiteral("Klassenansicht"));
    EXPECT_TRUE(menu.Menu_Raum->actions().contains(menu.IT_Klassenansicht));

    menu.IT_Klassenansicht->trigger();
    ClassView &view = rig.pcs().classView();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Klassenansicht"));
    EXPECT_EQ(view.tileCount(), 3);
    view.close();

    QToolButton *listButton = window.buttonPanel().PrimaryButton(PcListFunction);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), listButton->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(listButton, &rightClick);
    ASSERT_TRUE(view.isVisible());
    EXPECT_TRUE(listButton->isVisible()); // the panel itself stayed closed
    view.close();

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(view.isVisible());
    // The keyboard starts on the first tile.
    EXPECT_EQ(view.focusWidget(), view.tile(0));
}

TEST(ClassView, OneSelectionForTheListTheThumbnailsTheViewAndTheActions)
{
    PcRig rig(6);
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick(); // the list
    ClassView &view = openView(rig);
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xxxxxx"));

    click(view.tile(2), Qt::ControlModifier);
    EXPECT_EQ(ticksOfList(panel), QStringLiteral("xx.xxx"));
    panel.CLB_PC->setTicked(4, false);
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xx.x.x"));
    view.BT_Keine->click();
    EXPECT_EQ(ticksOfList(panel), QStringLiteral("......"));
    EXPECT_TRUE(panel.CollectSelectedAddresses().isEmpty());

    click(view.tile(1));
    click(view.tile(3), Qt::ShiftModifier);
    EXPECT_EQ(ticksOfList(panel), QStringLiteral(".xxx.."));
    const QStringList chosen{rig.address(1), rig.address(2), rig.address(3)};
    EXPECT_EQ(rig.pcs().CollectSelectedAddresses(), chosen);

    // The thumbnails built later show the same ticks, and change them for everyone.
    panel.BT_untenClick();
    rig.settings().GetScreenAbfragen = true;
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ThumbnailsBuilt);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel.ThumbCheck[i]->isChecked(), i >= 1 && i <= 3) << i;
    panel.ThumbCheck[5]->setChecked(true);
    EXPECT_TRUE(view.tile(5)->isTicked());
    panel.ThumbCheck[5]->setChecked(false);

    // The room's screen lock reaches exactly the ticked PCs, and their tiles show it.
    rig.console.program->roomControl().toggles().BT_L_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !commandsOf(rig, 1).isEmpty() && !commandsOf(rig, 2).isEmpty() && !commandsOf(rig, 3).isEmpty();
    }));
    ASSERT_TRUE(rig.waitIdle());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(commandsOf(rig, i), i >= 1 && i <= 3 ? QStringList{QStringLiteral("SPEU")} : QStringList()) << i;
        EXPECT_EQ(view.tile(i)->accessibleDescription().contains(QStringLiteral("gesperrt")), i >= 1 && i <= 3) << i;
    }

    // The agents report their users too; "Angemeldet" ticks whoever is known to be there.
    rig.rooms().setPcLogin(0, QStringLiteral("srv.a"));
    rig.rooms().PcUsers[1].clear();
    rig.rooms().PcUsers[2] = QStringLiteral("agent.c");
    view.BT_Angemeldet->click();
    QString loggedIn;
    for (int i = 0; i < 6; ++i)
        loggedIn += PcWho(rig.rooms(), i).isEmpty() ? u'.' : u'x';
    EXPECT_EQ(ticksOfView(view), loggedIn);
    EXPECT_EQ(loggedIn.left(3), QStringLiteral("x.x"));
    view.BT_alle->click();
    EXPECT_EQ(rig.pcs().CollectSelectedAddresses(), rig.rooms().PcAddresses);
}

TEST(ClassView, TilesShowThePictureNameUserAndWhatThePcCannotShow)
{
    PcRig rig(4);
    rig.world().setUser(0, QStringLiteral("anna"));
    rig.world().setUser(1, QStringLiteral("ben"));
    rig.classroom().setAgentFaults(rig.address(2), sim::Fault::NoAnswer);
    rig.classroom().setAgentFaults(rig.address(3), sim::Fault::CorruptJpeg);
    rig.loadRoom();
    ClassView &view = openView(rig);
    ASSERT_TRUE(rig.waitIdle()); // the first pictures are asked for at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.tile(1)->accessibleName().contains(QStringLiteral("ben")); }));
    // PC 1 goes off: its tile loses the picture and the user its agent had reported.
    rig.classroom().setAgentFaults(rig.address(1), sim::Fault::Refuse);
    ASSERT_TRUE(rig.tick());

    ClassViewTile *shown = view.tile(0);
    EXPECT_TRUE(shown->hasPicture());
    EXPECT_EQ(shown->picture().size(), QSize(view.tileWidth(), TilePictureHeight(view.tileWidth())));
    EXPECT_EQ(shown->stateText(), QString());
    EXPECT_TRUE(rig.rooms().PcUsers[0].startsWith(QStringLiteral("anna")));
    EXPECT_EQ(shown->accessibleName(), PcEntryLine(rig.rooms(), 0));
    EXPECT_TRUE(shown->accessibleDescription().startsWith(QStringLiteral("ausgewählt")));

    EXPECT_EQ(view.tile(1)->stateText(), QStringLiteral("ausgeschaltet"));
    EXPECT_EQ(view.tile(2)->stateText(), QStringLiteral("keine Antwort"));
    EXPECT_EQ(view.tile(3)->stateText(), QStringLiteral("Bild fehlerhaft")); // not drawn, and said so
    EXPECT_EQ(view.tile(1)->accessibleName(), rig.world().pcs()[1].name);

    // Drawn as a teacher sees them: the switched-off PC dark, the silent one light grey.
    const auto pictureCorner = [&](int i) { return view.tile(i)->grab().toImage().pixelColor(4, 4); };
    EXPECT_EQ(pictureCorner(1), QColor(70, 70, 70));
    EXPECT_EQ(pictureCorner(2), QColor(150, 150, 150));
    EXPECT_NE(pictureCorner(0), QColor(150, 150, 150));

    // The PC comes back: its tile shows its picture again.
    rig.classroom().setAgentFaults(rig.address(1), {});
    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(view.tile(1)->hasPicture());
    EXPECT_EQ(view.tile(1)->stateText(), QString());
}

// Agents that flood, never end their reply or send less picture than announced cost their own
// tile its picture and nothing else.
TEST(ClassView, HostilePeersOnlyGreyTheirOwnTiles)
{
    PcRig rig(4);
    rig.classroom().setAgentFaults(rig.address(0), sim::Fault::Flood);
    rig.classroom().setAgentFaults(rig.address(1), sim::Fault::EndlessObject);
    rig.classroom().setAgentFaults(rig.address(2), sim::Fault::DateiLarger);
    rig.loadRoom();
    ClassView &view = openView(rig);
    ASSERT_TRUE(rig.waitIdle(5000));
    ASSERT_TRUE(rig.tick(5000));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(view.tile(i)->hasPicture()) << i;
        EXPECT_EQ(view.tile(i)->stateText(), QStringLiteral("keine Antwort")) << i;
    }
    EXPECT_TRUE(view.tile(3)->hasPicture());
    click(view.tile(3));
    EXPECT_EQ(ticksOfView(view), QStringLiteral("...x"));
}

// PCs that send hostile pictures after a good one: each keeps its last picture, marked broken
// at once and with its age two polling rounds later, in the class view and in the thumbnails;
// the others are not held up. A good picture clears the marks.
TEST(ClassView, HostilePicturesMarkOnlyTheirOwnTilesAndTheirAgeShows)
{
    PcRig rig(6, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("GetinfoAbfragen=1"),
                  QStringLiteral("GetInfoLoop=500"), QStringLiteral("TCPTimeout_CL=300"),
                  QStringLiteral("SocketTimeout_CL=200")});
    rig.loadRoom();
    rig.window().buttonPanel().PrimaryButton(PcListFunction)->click();
    ClassView &view = openView(rig);
    PcPanel &panel = rig.pcs().panel();
    const auto allShown = [&] {
        for (int i = 0; i < view.tileCount(); ++i)
            if (!view.tile(i)->hasPicture())
                return false;
        return rig.pcs().decoder().isIdle();
    };
    ASSERT_TRUE(QTest::qWaitFor(allShown, 10000));

    const sim::HostilePicture kinds[] = {sim::HostilePicture::Progressive8K, sim::HostilePicture::EveryBand,
                                         sim::HostilePicture::Cut, sim::HostilePicture::Header60000,
                                         sim::HostilePicture::Noise};
    for (int i = 0; i < 5; ++i)
        rig.world().setScreenJpeg(i, sim::hostilePicture(kinds[i]));
    const auto brokenMarked = [&] {
        for (int i = 0; i < 4; ++i)
            if (!view.tile(i)->noteText().startsWith(QStringLiteral("Bild fehlerhaft"))
                || !panel.ThumbImage[i]->note().startsWith(QStringLiteral("Bild fehlerhaft")))
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(brokenMarked, 10000));
    for (int i = 0; i < 4; ++i) {
        const QString name = sim::hostilePictureName(kinds[i]);
        EXPECT_TRUE(view.tile(i)->hasPicture()) << qPrintable(name); // the last good one, marked
        EXPECT_EQ(view.tile(i)->stateText(), QString()) << qPrintable(name);
        EXPECT_TRUE(view.tile(i)->accessibleDescription().contains(QStringLiteral("Bild fehlerhaft")));
    }
    EXPECT_TRUE(view.tile(4)->noteText().isEmpty()); // noise is a picture, only a slow one
    EXPECT_TRUE(view.tile(5)->noteText().isEmpty());
    EXPECT_GT(rig.logCount(QStringLiteral("FEHLER: Darstellen von JPEG-Bild ")), 0);

    // Two polling rounds without a good picture: the age shows too.
    const auto aged = [&] {
        return view.tile(0)->noteText().contains(QStringLiteral(" · vor "))
               && panel.ThumbImage[0]->note().contains(QStringLiteral(" · vor "));
    };
    ASSERT_TRUE(QTest::qWaitFor(aged, 15000));
    EXPECT_TRUE(view.tile(5)->noteText().isEmpty());
    // Drawn on a red band along the picture's foot.
    const QColor band = view.tile(0)->grab().toImage().pixelColor(4, view.tile(0)->picture().height() - 4);
    EXPECT_GT(band.red(), band.blue() + 60);

    // The PC sends a good picture again: the marks go.
    rig.world().setScreenJpeg(0, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.tile(0)->noteText().isEmpty() && panel.ThumbImage[0]->note().isEmpty(); },
                                10000));
}

TEST(ClassView, KeysClicksMenuAndFullPicture)
{
    PcRig rig(7, {QStringLiteral("PCMenueSperrVisible=1")});
    rig.loadRoom();
    ClassView &view = openView(rig);
    view.resize(800, 600);
    view.setTileWidth(240);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.columns() == 3; }));
    ASSERT_TRUE(rig.waitIdle());

    QTest::keyClick(view.tile(0), Qt::Key_Right);
    EXPECT_EQ(view.focusWidget(), view.tile(1));
    QTest::keyClick(view.tile(1), Qt::Key_Down);
    EXPECT_EQ(view.focusWidget(), view.tile(4));
    QTest::keyClick(view.tile(4), Qt::Key_Down); // the last row holds only PC 6
    EXPECT_EQ(view.focusWidget(), view.tile(6));
    QTest::keyClick(view.tile(6), Qt::Key_Space);
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xxxxxx."));
    QTest::keyClick(view.tile(6), Qt::Key_Space);
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xxxxxxx"));
    // A click on the tick box flips that PC alone; on the picture it ticks that PC alone.
    ClassViewTile *tile5 = view.tile(5);
    QTest::mouseClick(tile5, Qt::LeftButton, {}, tile5->tickBoxRect().center());
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xxxxx.x"));
    click(view.tile(4));
    EXPECT_EQ(ticksOfView(view), QStringLiteral("....x.."));

    PcPanel &panel = rig.pcs().panel();
    const auto pictureShown = [&] { return panel.pictureWindow() && panel.pictureWindow()->isVisible(); };
    QTest::keyClick(view.tile(4), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(pictureShown));
    EXPECT_TRUE(panel.pictureWindow()->windowTitle().startsWith(rig.world().pcs()[4].name));
    panel.pictureWindow()->close();
    QTest::mouseDClick(view.tile(2), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor(pictureShown));
    EXPECT_TRUE(panel.pictureWindow()->windowTitle().startsWith(rig.world().pcs()[2].name));
    panel.pictureWindow()->close();

    // The right click offers the full picture and the PC's own entries of the "PC" menu.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10), view.tile(3)->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view.tile(3), &rightClick);
    QMenu *menu = view.tileMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QStringList captions;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Bild in voller Größe"), QStringLiteral("Sperren"),
                                     QStringLiteral("Freigeben")}));
    menu->actions().at(2)->trigger(); // "Sperren"
    menu->close();
    // The agent records the command when it reads it, a little after the console sent it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commandsOf(rig, 3).isEmpty(); }));
    EXPECT_EQ(commandsOf(rig, 3), QStringList{QStringLiteral("SPEU")});
    EXPECT_TRUE(commandsOf(rig, 2).isEmpty());
    // Locked once the agent has closed the connection, its sign that it acted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.tile(3)->accessibleDescription().contains(QStringLiteral("gesperrt")); }));
}

TEST(ClassView, TilesReflowWithTheWindowAndTheWheelOrSliderSizesThem)
{
    PcRig rig(12);
    rig.loadRoom();
    ClassView &view = openView(rig);
    view.setTileWidth(200);
    for (const QSize size : {QSize(500, 400), QSize(790, 500), QSize(400, 300)}) {
        view.resize(size);
        QWidget *viewport = view.findChild<QScrollArea *>(QStringLiteral("ClassViewScroll"))->viewport();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.size() == size; }));
        const TileFlow flow = FlowTiles(viewport->width(), 200, ClassViewTile::captionHeight(view.fontMetrics()), 12);
        EXPECT_EQ(view.columns(), flow.columns) << size.width();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(view.tile(i)->geometry(), flow.tiles[i]) << size.width() << " " << i;
    }

    const auto ctrlWheel = [&](int delta) {
        QWidget *tile = view.tile(1);
        const QPointF at(10, 10);
        QWheelEvent wheel(at, tile->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile, &wheel);
    };
    ctrlWheel(120);
    EXPECT_EQ(view.tileWidth(), 220);
    EXPECT_EQ(view.SL_Kachelgroesse->value(), 220);
    ctrlWheel(60);
    ctrlWheel(60); // two halves of a notch make one step
    EXPECT_EQ(view.tileWidth(), 240);
    ctrlWheel(-120 * 1000);
    EXPECT_EQ(view.tileWidth(), MinTileWidth);
    view.SL_Kachelgroesse->setValue(400);
    EXPECT_EQ(view.tileWidth(), 400);
    EXPECT_EQ(view.tile(0)->width(), 400);
    // The pictures are decoded again at the new size on the next turn.
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.tile(0)->hasPicture(); }));
    EXPECT_EQ(view.tile(0)->picture().width(), 400);
}

TEST(ClassView, WhileOpenEveryPictureIsFetchedAtTheWatchedPace)
{
    // Defaults for the pace: polling off, GetInfoLoop 2600 ms, 41 connections.
    PcRig rig(MaxPcs, {QStringLiteral("GetInfoLoop=2600")});
    rig.loadRoom();
    AgentPoller &poller = rig.pcs().poller();
    QTimer *timer = poller.Timer_GetinfoAbfragen();
    ASSERT_FALSE(timer->isActive());
    QSignalSpy ticks(timer, &QTimer::timeout);
    QSignalSpy ended(&poller, &AgentPoller::pcReached);

    ClassView &view = openView(rig);
    // The first round goes out at once, every PC on a connection of its own, not tick by tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return poller.pollsUnderWay() > 0 || ended.count() > 0; }));
    EXPECT_EQ(poller.pollsUnderWay() + ended.count(), MaxPcs);
    EXPECT_EQ(ticks.count(), 0);
    const int interval = WatchedPollInterval(MaxPcs, AgentLimitsFromSettings(rig.settings()), 0);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), interval);
    EXPECT_LE(WatchedPictureAge(MaxPcs, AgentLimitsFromSettings(rig.settings()), interval), WatchedPictureAgeMs);
    ASSERT_TRUE(rig.waitIdle());
    // Screens, although the settings ask for neither polling nor thumbnails.
    EXPECT_TRUE(rig.agentCommands(0).contains(QStringLiteral("GSCR")));

    view.close();
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(poller.screensWatched());

    // With polling on, closing goes back to the configured pace.
    rig.settings().GetinfoAbfragen = true;
    poller.restoreFromSettings();
    EXPECT_EQ(timer->interval(), 2600);
    view.open();
    EXPECT_EQ(timer->interval(), interval);
    view.close();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2600);
}

TEST(ClassView, ANewPcListRebuildsTheTilesAllTicked)
{
    PcRig rig(3);
    rig.loadRoom();
    ClassView &view = openView(rig);
    view.BT_Keine->click();
    rig.rooms().replaceSecondRoomPcs({{QStringLiteral("B01"), QStringLiteral("127.42.9.1"), QString()},
                                      {QStringLiteral("B02"), QStringLiteral("127.42.9.2"), QString()}});
    ASSERT_EQ(view.tileCount(), 5);
    EXPECT_EQ(ticksOfView(view), QStringLiteral("xxxxx"));
    EXPECT_EQ(view.tile(4)->accessibleName(), QStringLiteral("B02"));
    rig.rooms().replaceCurrentRoomPcs({});
    rig.rooms().dropSecondRoom();
    EXPECT_EQ(view.tileCount(), 0);
    // Keys on an empty view lead nowhere and nothing breaks.
    QTest::keyClick(&view, Qt::Key_Right);
}

struct PlaceRig
{
    explicit PlaceRig(const QStringList &lines)
        : rig(2, lines)
    {
        rig.settings().Laufwerke.setFolder(u'H', home.path());
        rig.loadRoom();
    }
    QString file() const { return home.filePath(QStringLiteral(".zeiger/mini_pt.cfg")); }

    QTemporaryDir home;
    PcRig rig;
};

// Nothing remembered: the first opening sizes the tiles so that every PC of the room is in
// view without scrolling, inside the screen.
TEST(ClassView, FirstOpeningShowsTheWholeRoom)
{
    PcRig rig(12);
    rig.loadRoom();
    ClassView &view = openView(rig);
    const QRect available = view.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(view.geometry())) << view.geometry().width() << "x" << view.geometry().height();
    const auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("ClassViewScroll"));
    ASSERT_NE(scroll, nullptr);
    const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    for (int i = 0; i < view.tileCount(); ++i) {
        const QRect tile(view.tile(i)->mapToGlobal(QPoint(0, 0)), view.tile(i)->size());
        EXPECT_TRUE(shown.contains(tile)) << i;
    }
    EXPECT_GT(view.tileWidth(), MinTileWidth);
}

TEST(ClassView, RemembersPlaceAndTileSizeInThePerUserFile)
{
    PlaceRig place({QStringLiteral("HomeIniWindowsPfad=H:\\.zeiger\\")});
    QDir(place.home.path()).mkpath(QStringLiteral(".zeiger"));
    {
        QFile file(place.file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Programm]\nSpalten=2\n[Klassenansicht]\nxpos=20\nypos=30\nBreite=500\nHoehe=400\nKachelbreite=300\n");
    }
    ClassView &view = openView(place.rig);
    EXPECT_EQ(view.geometry(), QRect(20, 30, 500, 400));
    EXPECT_EQ(view.tileWidth(), 300);

    view.setTileWidth(180);
    view.setGeometry(40, 50, 600, 450);
    view.close();
    const IniFile saved = IniFile::load(place.file());
    const auto number = [&](const char *key) {
        return saved.readInteger(QStringLiteral("Klassenansicht"), QString::fromLatin1(key), -1);
    };
    EXPECT_EQ(number("Kachelbreite"), 180);
    EXPECT_EQ(QRect(number("xpos"), number("ypos"), number("Breite"), number("Hoehe")), view.geometry());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Programm"), QStringLiteral("Spalten"), -1), 2);
}

TEST(ClassView, WithoutAPerUserFolderThePlaceLastsForTheRun)
{
    PlaceRig place({});
    ClassView &view = openView(place.rig);
    view.setTileWidth(300);
    view.setGeometry(30, 40, 520, 410);
    view.close();
    EXPECT_FALSE(QFile::exists(place.file()));
    view.open();
    EXPECT_EQ(view.geometry(), QRect(30, 40, 520, 410));
    EXPECT_EQ(view.tileWidth(), 300);
}

} // namespace

namespace {

// Not a check: the class view on a room of 30 PCs and a second room of 11, to look at. Run with
// --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT_DIR=<folder>.
TEST(ClassViewScreenshots, DISABLED_FortyOnePcs)
{
    const QString folder = qEnvironmentVariable("MINIPT_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty());
    PcRig rig(MaxPcs, {QStringLiteral("PCMenueSperrVisible=1")}, [](sim::ClassroomOptions &options) {
        options.rooms = {{QStringLiteral("R101"), 30, true, 45}, {QStringLiteral("R102"), 11, true, 45}};
        options.screenSize = QSize(1280, 800);
    });
    std::vector<PcEntry> first;
    std::vector<PcEntry> second;
    for (int i = 0; i < int(rig.world().pcs().size()); ++i) {
        const sim::PcState &pc = rig.world().pcs()[std::size_t(i)];
        (pc.room == 0 ? first : second).push_back({pc.name, pc.address, pc.mac});
        if (i % 7 != 3)
            rig.world().setUser(i, QStringLiteral("schueler%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    rig.rooms().CurrentRoom = QStringLiteral("R101");
    rig.rooms().SecondRoom = QStringLiteral("R102");
    rig.rooms().replaceCurrentRoomPcs(first);
    rig.rooms().replaceSecondRoomPcs(second);
    rig.world().powerOff(12);
    rig.classroom().setAgentFaults(rig.address(20), sim::Fault::NoAnswer);
    for (const int locked : {5, 6, 33})
        rig.pcs().menu().IT_PCClick(200 + locked);
    ASSERT_TRUE(rig.waitIdle());

    ClassView &view = openView(rig);
    for (int round = 0; round < 4; ++round)
        ASSERT_TRUE(rig.tick(5000));
    for (int i : {2, 7, 8, 9, 25})
        rig.pcs().selection().setTicked(i, false);
    for (const auto &[size, tileWidth, name] :
         {std::tuple{QSize(1280, 1024), 160, "class-view-1280x1024.png"},
          std::tuple{QSize(1920, 1080), 200, "class-view-1920x1080.png"}}) {
        view.setGeometry(QRect(QPoint(0, 0), size));
        view.setTileWidth(tileWidth);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.tile(0)->hasPicture() && view.tile(0)->width() == tileWidth; }));
        view.tile(14)->setFocus();
        QTest::qWait(200);
        EXPECT_TRUE(view.grab().save(folder + u'/' + QString::fromLatin1(name)));
    }
}

// Not a check: the class view's first opening on the screen the test runs on (1280 x 1024 under
// Xvfb), then a tile whose picture has gone stale and one whose newest picture was broken. Run
// under Xvfb with --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT_DIR=<folder>.
TEST(ClassViewScreenshots, DISABLED_FirstOpeningAStaleAndABrokenTile)
{
    const QString folder = qEnvironmentVariable("MINIPT_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty());
    PcRig rig(MaxPcs, {}, [](sim::ClassroomOptions &options) { options.screenSize = QSize(1280, 800); });
    for (int i = 0; i < MaxPcs; ++i) {
        if (i % 7 != 3)
            rig.world().setUser(i, QStringLiteral("schueler%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    rig.loadRoom();
    ClassView &view = openView(rig);
    AgentPoller &poller = rig.pcs().poller();
    ASSERT_TRUE(rig.waitIdle(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pcs().decoder().isIdle() && view.tile(MaxPcs - 1)->hasPicture(); }));
    QTest::qWait(300);
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/class-view-first-open-1280x1024.png")));
    EXPECT_TRUE(view.screen()->grabWindow(0).save(folder + QStringLiteral("/class-view-first-open-screen.png")));

    // No more rounds of their own; PC 18 sends broken pictures from now on.
    poller.Timer_GetinfoAbfragen()->stop();
    rig.classroom().setAgentFaults(rig.address(17), sim::Fault::CorruptJpeg);
    QTest::qWait(int(poller.staleAfterMs()) + 1500);
    // One round that leaves out the last PC: its picture is the only stale one besides the broken.
    rig.settings().Verbindungen = MaxPcs - 1;
    ASSERT_TRUE(rig.tick(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pcs().decoder().isIdle(); }));
    for (ClassViewTile *tile : {view.tile(17), view.tile(MaxPcs - 1)})
        ASSERT_TRUE(QTest::qWaitFor([&] { return tile->noteText().contains(QStringLiteral("vor ")); }, 3000))
            << qPrintable(tile->noteText());
    EXPECT_TRUE(view.tile(17)->noteText().startsWith(QStringLiteral("Bild fehlerhaft")));
    for (const auto &[index, name] : {std::pair{17, "tile-broken.png"}, std::pair{MaxPcs - 1, "tile-stale.png"}})
        EXPECT_TRUE(view.tile(index)->grab().save(folder + u'/' + QString::fromLatin1(name)));
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/class-view-stale-and-broken.png")));
}

} // namespace
