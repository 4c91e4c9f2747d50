#include "Faults.h"

#include <array>
#include <utility>

namespace sim {
namespace {

const std::array<std::pair<Fault, const char *>, 18> names{{
    {Fault::NoAnswer, "no-answer"},
    {Fault::Pieces, "pieces"},
    {Fault::Slow, "slow"},
    {Fault::InvalidJson, "invalid-json"},
    {Fault::DateiLarger, "datei-larger"},
    {Fault::DateiSmaller, "datei-smaller"},
    {Fault::CorruptJpeg, "corrupt-jpeg"},
    {Fault::Refuse, "refuse"},
    {Fault::CloseConnection, "close"},
    {Fault::SplitReply, "split-reply"},
    {Fault::Flood, "flood"},
    {Fault::EndlessObject, "endless-object"},
    {Fault::Unreachable, "unreachable"},
    {Fault::RefuseSwitch, "refuse-switch"},
    {Fault::DoubleReply, "double-reply"},
    {Fault::LockBypassed, "lock-bypassed"},
    {Fault::OtherPassword, "other-password"},
    {Fault::RefuseFiles, "refuse-files"},
}};

} // namespace

QStringList faultNames()
{
    QStringList result;
    for (const auto &[fault, name] : names)
        result << QLatin1String(name);
    return result;
}

std::optional<Faults> parseFaults(const QString &commaList)
{
    Faults faults;
    const QStringList words = commaList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : words) {
        const QString word = raw.trimmed();
        if (word == u"none")
            continue;
        bool known = false;
        for (const auto &[fault, name] : names) {
            if (word == QLatin1String(name)) {
                faults |= fault;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    return faults;
}

QString formatFaults(Faults faults)
{
    QStringList active;
    for (const auto &[fault, name] : names) {
        if (faults.testFlag(fault))
            active << QLatin1String(name);
    }
    return active.isEmpty() ? QStringLiteral("none") : active.join(QLatin1Char(','));
}

} // namespace sim
