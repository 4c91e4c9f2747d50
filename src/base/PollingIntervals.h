#pragma once

#include <QStringList>

struct Settings;

// A polling interval of 0 or less switches that polling off: a timer with interval 0 would fire
// on every turn of the event loop and flood the server or the PCs.
bool loginPollingOn(const Settings &settings);
bool agentPollingOn(const Settings &settings);

// One log line for each polling that its switch asks for but its interval switches off.
QStringList pollingOffNotes(const Settings &settings);

// The shortest intervals that are still polling and not flooding: LoginLoop=1 would send the
// server a thousand GLIN a second, GetInfoLoop a connection per PC just as often.
inline constexpr int MinLoginLoopMs = 1000;
inline constexpr int MinGetInfoLoopMs = 100;
// Raises positive intervals below their floor (0 or less still switches off); one log line for
// each interval raised. From the file at start and from the configuration dialog.
QStringList raiseIntervalsToFloor(Settings &settings);
