#pragma once

#include "support/ConsoleFixture.h"

#include "Classroom.h"

#include <QStringList>

#include <functional>
#include <memory>

// The console against a simulated classroom, both in this process and on loopback only. The
// simulator listens on ephemeral ports; the console's configuration names them.
class ClassroomConsole
{
public:
    // The simulator's defaults with ephemeral ports, no Wake-on-LAN listener and short minutes.
    static sim::ClassroomOptions testOptions();

    explicit ClassroomConsole(sim::ClassroomOptions options = testOptions());

    // mini_pt.cfg: the loopback server and its ports, then these lines of section "Programm",
    // then section "ZeigWart" with the agent port and these lines.
    QStringList config(const QStringList &programm, const QStringList &zeigwart = {}) const;

    // Builds the console with that configuration (not yet shown).
    ConsoleFixture &makeConsole(const QStringList &programm, const QStringList &zeigwart = {});

    // The requests the simulated server received, in order, as received.
    QStringList serverRequests() const;
    QStringList agentRequests(const QString &address) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

    std::unique_ptr<sim::Classroom> classroom;
    std::unique_ptr<ConsoleFixture> console;
};
