#pragma once

#include <QStringList>

struct Settings;

// A polling interval of 0 or less switches that polling off: a timer with interval 0 would fire
// on every turn of the event loop and flood the server or the PCs.
bool loginPollingOn(const Settings &settings);
bool agentPollingOn(const Settings &settings);

// One log line for each polling that its switch asks for but its interval switches off.
QStringList pollingOffNotes(const Settings &settings);
