#pragma once

#include <QString>

#include <optional>

// Where the main configuration file is read from, in this order: the file named with --config;
// mini_pt.cfg beside the program (the portable form, one folder to copy); the system-wide file
// an installed package puts in /etc. Without any of them: the system-wide place when its folder
// is there (an installed console whose file was deleted), else the portable place, so a
// missing file reads as all defaults there and the configuration dialog names that place.
struct ConfigSearch
{
    QString commandLineFile; // empty: no --config given
    QString programDir;      // ends in "/"
    QString systemFile;      // SystemConfigFile, or another file in tests
};

inline constexpr char SystemConfigFile[] = "/etc/minipt/mini_pt.cfg";

QString FindConfigFile(const ConfigSearch &search);

// A file named on the command line must be there and readable: the administrator asked for
// that one file, and running on defaults instead would hide the mistake. The reason, in German,
// or none when the file can be read.
std::optional<QString> CommandLineConfigProblem(const QString &path);
