#include "peers/server/core/ServerCommand.h"

#include <array>
#include <utility>

namespace {

using Entry = std::pair<ServerCommand, const char16_t *>;
constexpr std::array Names{
    Entry{ServerCommand::AUTH, u"AUTH"}, Entry{ServerCommand::GCLR, u"GCLR"}, Entry{ServerCommand::GZWP, u"GZWP"},
    Entry{ServerCommand::GVTP, u"GVTP"}, Entry{ServerCommand::GRST, u"GRST"}, Entry{ServerCommand::SRST, u"SRST"},
    Entry{ServerCommand::GROO, u"GROO"}, Entry{ServerCommand::GLIN, u"GLIN"}, Entry{ServerCommand::GDST, u"GDST"},
    Entry{ServerCommand::GDRU, u"GDRU"}, Entry{ServerCommand::GIPS, u"GIPS"}, Entry{ServerCommand::GDAT, u"GDAT"},
    Entry{ServerCommand::GGRP, u"GGRP"}, Entry{ServerCommand::INON, u"INON"}, Entry{ServerCommand::INOF, u"INOF"},
    Entry{ServerCommand::IRON, u"IRON"}, Entry{ServerCommand::IROF, u"IROF"}, Entry{ServerCommand::UFON, u"UFON"},
    Entry{ServerCommand::UFOF, u"UFOF"}, Entry{ServerCommand::DRON, u"DRON"}, Entry{ServerCommand::DROF, u"DROF"},
    Entry{ServerCommand::WLON, u"WLON"}, Entry{ServerCommand::WLOF, u"WLOF"}, Entry{ServerCommand::NAPC, u"NAPC"},
    Entry{ServerCommand::EXPC, u"EXPC"}, Entry{ServerCommand::LOPC, u"LOPC"}, Entry{ServerCommand::REPC, u"REPC"},
    Entry{ServerCommand::POPC, u"POPC"}, Entry{ServerCommand::SLPC, u"SLPC"}, Entry{ServerCommand::SLPU, u"SLPU"},
    Entry{ServerCommand::SUPC, u"SUPC"}, Entry{ServerCommand::RWOL, u"RWOL"}, Entry{ServerCommand::AARA, u"AARA"},
    Entry{ServerCommand::EARA, u"EARA"}, Entry{ServerCommand::EARC, u"EARC"},
};

} // namespace

ServerCommand ServerCommandFromText(QStringView text)
{
    for (const auto &[command, name] : Names) {
        if (text == QStringView(name))
            return command;
    }
    return ServerCommand::Unknown;
}

QString ServerCommandText(ServerCommand command)
{
    for (const auto &[known, name] : Names) {
        if (known == command)
            return QString::fromUtf16(name);
    }
    return {};
}

bool AwaitsReply(ServerCommand command)
{
    switch (command) {
    case ServerCommand::AUTH:
    case ServerCommand::GCLR:
    case ServerCommand::GZWP:
    case ServerCommand::GVTP:
    case ServerCommand::GRST:
    case ServerCommand::SRST:
    case ServerCommand::GROO:
    case ServerCommand::GLIN:
    case ServerCommand::GDST:
    case ServerCommand::GDRU:
    case ServerCommand::GIPS:
    case ServerCommand::GDAT:
    case ServerCommand::GGRP:
    // The console keeps RWOL pending until a reply clears it; without one its login polling stalls.
    case ServerCommand::RWOL:
    // A console sends a name we do not know only from its debug menu, which waits for the answer.
    case ServerCommand::Unknown:
        return true;
    default:
        return false;
    }
}
