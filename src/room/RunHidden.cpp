#include "room/RunHidden.h"

LaunchResult RunHidden(const QString &program, const QString &mac)
{
    return LaunchDetached(program, {mac});
}
