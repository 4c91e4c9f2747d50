#include "server/ServerRequest.h"

#include <array>

namespace {
using R = ServerRequest;
// In enum order; the static_assert below keeps the two in step.
constexpr std::array<ServerRequestSpec, 21> Table{{
    {R::None, "", nullptr, false},
    {R::AUTH, "AUTH", "Authentifizierung fehlgeschlagen!", false},
    {R::GCLR, "GCLR", "Classrooms nicht ermittelbar!", false},
    {R::GZWP, "GZWP", "Zeigwart-Passwort nicht empfangen!", false},
    {R::GVTP, "GVTP", "VNC-Text-Passwort nicht empfangen!", false},
    {R::GRST, "GRST", "Raum nicht ermittelbar!", false},
    {R::SRST, "SRST", "Raum nicht auf Default gesetzt!", false},
    {R::GetPcStart, "GetPC-start", "Raum PCs nicht ermittelbar!", false},
    {R::GetZweitraum, "GetZweitraum", "Zweitraum PCs nicht ermittelbar!", false},
    {R::GDST, "GDST", "Drucker nicht ermittelbar!", false},
    {R::GLIN, "GLIN", "User-Logins nicht ermittelbar!", false},
    {R::GLIN2, "GLIN2", "User-Logins nicht ermittelbar!", false},
    {R::GGRP, "GGRP", nullptr, true},
    {R::EinsammelnStart, "Einsammeln-start", "User-Logins fuer Einsammeln nicht ermittelbar!", true},
    {R::RWOL, "RWOL", nullptr, false},
    {R::BEENDE, "BEENDE", "Raum nicht auf Default gesetzt!", false},
    {R::GIPS, "GIPS", nullptr, false},
    {R::GROO, "GROO", nullptr, false},
    {R::GDRU, "GDRU", nullptr, false},
    {R::GDAT, "GDAT", nullptr, false},
    {R::ResetStatus, "GRST", nullptr, false},
}};

constexpr bool tableInEnumOrder()
{
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (static_cast<std::size_t>(Table[i].request) != i)
            return false;
    }
    return true;
}
static_assert(tableInEnumOrder(), "one row per ServerRequest, in enum order");
static_assert(Table.back().request == R::ResetStatus, "a new ServerRequest needs its row");
} // namespace

const ServerRequestSpec &serverRequestSpec(ServerRequest request)
{
    return Table[static_cast<std::size_t>(request)];
}

QString serverRequestName(ServerRequest request)
{
    return QString::fromLatin1(serverRequestSpec(request).name);
}
