#pragma once

#include "ClassroomOptions.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace sim {

struct HelpRequested
{
    QString text;
};
struct CommandLineError
{
    QString text;
};

// The options of minipt-classroom turned into ClassroomOptions (the first argument is the
// program name). Starts from ClassroomOptions::defaults() with logins changing every 20 s.
std::variant<ClassroomOptions, HelpRequested, CommandLineError> parseClassroomCommandLine(const QStringList &arguments);

} // namespace sim
