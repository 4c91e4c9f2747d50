#include "common/AgentCommand.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<AgentCommand, const char *>, 12> Names{{
    {AgentCommand::GINF, "GINF"},
    {AgentCommand::GSCR, "GSCR"},
    {AgentCommand::STARTE, "STARTE"},
    {AgentCommand::ENDE, "ENDE"},
    {AgentCommand::SPER, "SPER"},
    {AgentCommand::SPEU, "SPEU"},
    {AgentCommand::FREI, "FREI"},
    {AgentCommand::NACH, "NACH"},
    {AgentCommand::BEFE, "BEFE"},
    {AgentCommand::LOUT, "LOUT"},
    {AgentCommand::REBO, "REBO"},
    {AgentCommand::POFF, "POFF"},
}};

} // namespace

AgentCommand AgentCommandFromText(QStringView text)
{
    for (const auto &[command, name] : Names) {
        if (text == QLatin1String(name))
            return command;
    }
    return AgentCommand::Unknown;
}

QString AgentCommandText(AgentCommand command)
{
    for (const auto &[known, name] : Names) {
        if (known == command)
            return QLatin1String(name);
    }
    return {};
}
