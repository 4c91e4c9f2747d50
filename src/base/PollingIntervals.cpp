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
