#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Values of the daemon's hand-written INI files. An administrator's note after a blank and ";"
// is no part of the value.
QString WithoutNote(const QString &value);
// "an", "ja", "on", "1" / "aus", "nein", "off", "0" in any case; nothing for anything else.
std::optional<bool> ParseOnOff(const QString &text);
// Items separated by commas or blanks, the note left out.
QStringList ConfigItems(const QString &value);
