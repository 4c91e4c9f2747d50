#pragma once

#include "platform/ProgramLauncher.h"

// Starts the wake-up program for one PC without waiting for it: the program, then the MAC text
// exactly as stored as its only argument. No shell sees the MAC, so whatever the room's
// configuration holds stays one argument.
LaunchResult RunHidden(const QString &program, const QString &mac);
