#pragma once

#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/ServerBackends.h"

class ServerJournal;

// The rooms' printer queues on CUPS: a room accepts jobs when every one of its queues does; the
// printer switch makes CUPS accept or reject jobs on all of them (what cupsaccept and cupsreject
// do). CUPS keeps that state itself, across restarts of either. The server is libcups' own
// choice (CUPS_SERVER, client.conf), the local cupsd by default.
class CupsPrinters : public RoomPrinters
{
public:
    CupsPrinters(const ConfiguredRooms &rooms, const ServerJournal &journal);

    PrinterState state(const QString &room) const override;
    QStringList queues(const QString &room) const override;
    bool setAccepting(const QString &room, bool accepting) override;
    void restoreDefaults(const QString &room) override;

private:
    const ConfiguredRooms &m_rooms;
    const ServerJournal &m_journal;
};
