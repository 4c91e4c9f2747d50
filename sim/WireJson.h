#pragma once

#include <QByteArray>

namespace sim {

// The same text with its balance of braces kept but no longer parseable: what a broken peer sends.
// Well-formed messages come from the server daemon's wire (peers/server/core/ServerMessage.h).
QByteArray breakJson(const QByteArray &text);

} // namespace sim
