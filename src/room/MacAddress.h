#pragma once

#include <QString>

// Whether a text looks like a MAC address: twelve hex digits with no separators or with five
// ":"/"-" separators. Other characters (dots, blanks inside) are not counted, so a dotted form
// passes too; the wake-up program gets the text exactly as stored either way.
bool IsValidMac(const QString &text);
