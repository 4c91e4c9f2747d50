#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whether a text looks like a MAC address: twelve hex digits with no separators or with five
// ":"/"-" separators. Other characters (dots, blanks inside) are not counted, so a dotted form
// passes too; the wake-up program gets the text exactly as stored either way.
bool IsValidMac(const QString &text);

// The six bytes of a MAC that IsValidMac accepts, its twelve hex digits in the order written;
// none for any other text.
std::optional<QByteArray> MacBytes(const QString &text);
