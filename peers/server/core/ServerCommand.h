#pragma once

#include <QString>
#include <QStringView>

// The values of BEFEHL the server daemon understands.
enum class ServerCommand {
    Unknown,
    AUTH, GCLR, GZWP, GVTP, GRST, SRST, GROO, GLIN, GDST, GDRU, GIPS, GDAT, GGRP,
    INON, INOF, IRON, IROF, UFON, UFOF, DRON, DROF, WLON, WLOF,
    NAPC, EXPC, LOPC, REPC, POPC, SLPC, SLPU, SUPC,
    RWOL, AARA, EARA, EARC,
};

// Matched exactly, as the consoles send them; Unknown for anything else.
ServerCommand ServerCommandFromText(QStringView text);
QString ServerCommandText(ServerCommand command);

// Whether the console waits for a reply to this request. Any reply to a request it does not
// wait for is taken as the reply of whatever request it waits for at that moment, which loses
// that request's real reply; so the daemon answers these with silence.
bool AwaitsReply(ServerCommand command);
