/*
 * Spoils a JSON text by shrinking its first " : " to a space or, without one, by inserting a comma
 * near its start.
 */
#include "WireJson.h"

namespace sim {

QByteArray breakJson(const QByteArray &text)
{
    QByteArray broken = text;
    const qsizetype colon = broken.indexOf(" : ");
    if (colon >= 0)
        broken.replace(colon, 3, " ");
    else
        broken.insert(broken.size() > 1 ? 1 : 0, ",");
    return broken;
}

} // namespace sim
