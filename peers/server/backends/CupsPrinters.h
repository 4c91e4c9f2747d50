#pragma once

#include "peers/server/backends/BlockingCalls.h"
#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/ServerBackends.h"

class ServerJournal;

// The rooms' printer queues on CUPS: a room accepts jobs when every one of its queues does; the
// printer switch makes CUPS accept or reject jobs on all of them (what cupsaccept and cupsreject
// do). CUPS keeps that state itself, across restarts of either. The server is libcups' own
// choice (CUPS_SERVER, client.conf), the local cupsd by default. libcups waits for cupsd as long
// as cupsd pleases, so every call runs on a thread of its own, one at a time (a switch and the
// next query keep their order); one that takes longer than the time-out counts as failed.
class CupsPrinters : public RoomPrinters
{
public:
    static constexpr int DefaultTimeoutMs = 4000;

    CupsPrinters(const ConfiguredRooms &rooms, const ServerJournal &journal, int timeoutMs = DefaultTimeoutMs);

    QStringList queues(const QString &room) const override;
    void state(const QString &room, std::function<void(PrinterState)> reply) override;
    void setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply) override;
    void restoreDefaults(const QString &room) override;

    // What a call on the CUPS thread found, and what it has to say for the journal.
    struct Done
    {
        PrinterSwitch result;
        QStringList problems;
    };

private:
    void run(const QString &room, std::function<Done()> call, std::function<void(const PrinterSwitch &)> reply);

    const ConfiguredRooms &m_rooms;
    const ServerJournal &m_journal;
    BlockingCalls m_calls;
};
