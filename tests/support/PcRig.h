#pragma once

#include "support/ConsoleFixture.h"

#include "Classroom.h"

#include <QStringList>

struct Settings;

#include <functional>
#include <memory>

class PcSubsystem;
class RoomModel;

// The main window offscreen with its student-PC link, and a simulated classroom whose agents
// listen on 127.42.1.n. No server daemon runs: the room's PCs are loaded into the room model
// straight from the simulated world, and polling ticks are driven by the test, not by the timer.
class PcRig
{
public:
    // Extra configuration lines go into section "Programm".
    explicit PcRig(int pcCount, const QStringList &extraLines = {},
                   const std::function<void(sim::ClassroomOptions &)> &tweak = {});
    ~PcRig();

    sim::Classroom &classroom() { return *m_classroom; }
    sim::World &world() { return m_classroom->world(); }
    THauptfenster &window() const { return console.window(); }
    PcSubsystem &pcs() const { return *m_pcs; }
    RoomModel &rooms() const;
    Settings &settings() const { return console.program->settings(); }

    // Puts the simulated room's PCs into the room model, as a PC-list reply would.
    void loadRoom();
    QString address(int pc) const;
    // One polling step, then waits until its polls have been answered or given up.
    bool tick(int waitMs = 3000);
    // Until no poll and no command is under way.
    bool waitIdle(int waitMs = 3000);
    // Requests the agent of PC i received, by command ("GINF", "STARTE", …), in order.
    QStringList agentCommands(int pc) const;
    QStringList log() const { return console.logEntries(); }
    int logCount(const QString &prefix) const;

    ConsoleFixture console;

private:
    std::unique_ptr<sim::Classroom> m_classroom;
    // Used only while the program does not build its own link.
    PcSubsystem *m_pcs = nullptr;
};
