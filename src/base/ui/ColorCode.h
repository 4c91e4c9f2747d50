#pragma once

#include <QColor>

#include <optional>

// Colours in the configuration use the 00BBGGRR encoding. The default 0x20000000 and the
// system-colour codes (high byte set) mean "keep the platform's colour": nullopt.
std::optional<QColor> colorFromCode(int code);
