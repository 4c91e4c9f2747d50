/*
 * Turns a ServerRequest into its fixed data: log name, time-out message, whether agent polls wait,
 * and the shape of a fitting reply. The rows stand in a compile-time table indexed by the enum's
 * numeric value, so a lookup is a single array access. The order is checked while compiling, and
 * both lookup functions rely on it.
 */
#include "server/ServerRequest.h"

#include <array>

namespace {
using R = ServerRequest;
// In enum order; the static_assert below keeps the two in step.
using S = ReplyShape;
// Names are not unique: GRST and ResetStatus both show as "GRST", so requests must be told apart
// by the enum value, not by the name.
constexpr std::array<ServerRequestSpec, 22> Table{{
    {R::None, "", nullptr, false, S::Any},
    {R::AUTH, "AUTH", "Authentifizierung fehlgeschlagen!", false, S::Any},
    {R::GCLR, "GCLR", "Classrooms nicht ermittelbar!", false, S::Names},
    {R::GZWP, "GZWP", "Zeigwart-Passwort nicht empfangen!", false, S::Secret},
    {R::GVTP, "GVTP", "VNC-Text-Passwort nicht empfangen!", false, S::Secret},
    {R::GRST, "GRST", "Raum nicht ermittelbar!", false, S::RoomStatus},
    {R::SRST, "SRST", "Raum nicht auf Default gesetzt!", false, S::RoomStatus},
    {R::GetPcStart, "GetPC-start", "Raum PCs nicht ermittelbar!", false, S::PcTriples},
    {R::GetZweitraum, "GetZweitraum", "Zweitraum PCs nicht ermittelbar!", false, S::PcTriples},
    {R::GDST, "GDST", "Drucker nicht ermittelbar!", false, S::PrinterState},
    {R::GLIN, "GLIN", "User-Logins nicht ermittelbar!", false, S::LoginPairs},
    {R::GLIN2, "GLIN2", "User-Logins nicht ermittelbar!", false, S::LoginPairs},
    {R::GGRP, "GGRP", nullptr, true, S::Names},
    {R::EinsammelnStart, "Einsammeln-start", "User-Logins fuer Einsammeln nicht ermittelbar!", true, S::LoginPairs},
    {R::RWOL, "RWOL", nullptr, false, S::CommandResult},
    {R::BEENDE, "BEENDE", "Raum nicht auf Default gesetzt!", false, S::Any},
    {R::GIPS, "GIPS", nullptr, false, S::Any},
    {R::GROO, "GROO", nullptr, false, S::Any},
    {R::GDRU, "GDRU", nullptr, false, S::Any},
    {R::GDAT, "GDAT", nullptr, false, S::Any},
    {R::ResetStatus, "GRST", nullptr, false, S::RoomStatus},
    {R::Command, "", nullptr, false, S::CommandResult},
}};

constexpr bool tableInEnumOrder()
{
    // A row out of place would hand out another request's data: GCLR has the value 2, so its row
    // must stand at index 2.
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (static_cast<std::size_t>(Table[i].request) != i)
            return false;
    }
    return true;
}
static_assert(tableInEnumOrder(), "one row per ServerRequest, in enum order");
static_assert(Table.back().request == R::Command, "a new ServerRequest needs its row");
} // namespace

const ServerRequestSpec &serverRequestSpec(ServerRequest request)
{
    // There is no range check, so the value must be a declared enumerator. The reference points
    // into static storage and stays valid for the whole run.
    return Table[static_cast<std::size_t>(request)];
}

QString serverRequestName(ServerRequest request)
{
    return QString::fromLatin1(serverRequestSpec(request).name);
}
