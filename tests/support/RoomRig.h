#pragma once

#include "room/ui/FileExchange.h"
#include "room/ui/ResetTimers.h"
#include "room/ui/RoomControl.h"
#include "room/ui/RoomStatusDisplay.h"
#include "room/ui/RoomToggles.h"
#include "room/ui/WlanToggle.h"
#include "support/ClassroomConsole.h"

#include <QStringList>

#include <memory>

class ButtonPanel;
class QToolButton;

// The console against the simulated classroom with the room controls joined to it, started
// and through its start-up chain. Every configuration names only loopback addresses.
class RoomRig
{
public:
    explicit RoomRig(const QStringList &programm, const QStringList &zeigwart = {},
                     sim::ClassroomOptions options = ClassroomConsole::testOptions());
    ~RoomRig();

    // Creates the windows, joins the room controls, shows the window and waits until the room
    // functions are on. False when any step failed.
    bool start();

    ConsoleFixture &console() const { return *room.console; }
    THauptfenster &window() const;
    ButtonPanel &panel() const;
    QToolButton *button(const QString &name) const;
    sim::World &world() const { return room.classroom->world(); }

    // The requests of the server journal after the start-up chain, in order.
    QStringList serverRequestsSinceStart() const;
    bool waitForServerRequests(int count, int timeoutMs = 5000) const;
    // A request as the console writes it: the given members, then the login's credentials.
    QString request(const QString &members) const;

    ClassroomConsole room;
    // The program's own room controls once it joins them itself; until then the rig's.
    RoomControl *control = nullptr;

private:
    qsizetype m_requestsAtStart = 0;
};
