#pragma once

#include "common/Result.h"
#include "peers/server/core/RoomsConfig.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

// The kernel's connection tracking. A rule that redirects (the URL filter's DNS) acts on a
// flow's first packet only; a flow that began before the switch keeps its way for as long as
// the kernel remembers it. Forgetting those flows makes the switch hold for them too.
class ConntrackFlows
{
public:
    struct Flow
    {
        QHostAddress destination; // as the PC sent it, before any redirection
        quint8 protocol = 0;      // IPPROTO_*
        quint16 port = 0;         // the destination port; 0 without ports
    };
    using Stopped = std::function<bool(const Flow &)>;

    // Forgets the flows from `sources` that `stopped` names; how many, or why the kernel's table
    // could not be read.
    static Result<int> forget(const QList<Subnet> &sources, const Stopped &stopped);
};
