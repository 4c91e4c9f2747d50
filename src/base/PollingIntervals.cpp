#include "base/PollingIntervals.h"

#include "base/Settings.h"

bool loginPollingOn(const Settings &settings)
{
    return settings.LoginsAbfragen && settings.LoginLoop > 0;
}

bool agentPollingOn(const Settings &settings)
{
    return settings.GetinfoAbfragen && settings.GetInfoLoop > 0;
}

QStringList pollingOffNotes(const Settings &settings)
{
    QStringList notes;
    if (settings.LoginsAbfragen && settings.LoginLoop <= 0)
        notes << QStringLiteral("Logins-Abfragen ausgeschaltet: LoginLoop ist %1").arg(settings.LoginLoop);
    if (settings.GetinfoAbfragen && settings.GetInfoLoop <= 0)
        notes << QStringLiteral("PC-Abfragen ausgeschaltet: GetInfoLoop ist %1").arg(settings.GetInfoLoop);
    return notes;
}

QStringList raiseIntervalsToFloor(Settings &settings)
{
    QStringList notes;
    const auto raise = [&notes](int &interval, int floor, const char *key) {
        if (interval <= 0 || interval >= floor)
            return;
        notes << QStringLiteral("%1 %2 ms ist zu kurz, auf %3 ms angehoben")
                     .arg(QLatin1String(key))
                     .arg(interval)
                     .arg(floor);
        interval = floor;
    };
    raise(settings.LoginLoop, MinLoginLoopMs, "LoginLoop");
    raise(settings.GetInfoLoop, MinGetInfoLoopMs, "GetInfoLoop");
    return notes;
}
