#pragma once

#include <QString>

// Where the main configuration file is read from, in this order: the file named with --config;
// mini_pt.cfg beside the program (the portable form, one folder to copy); the system-wide file
// an installed package puts in /etc. Without any of them the portable place is used, so a
// missing file reads as all defaults there and the configuration dialog names that place.
struct ConfigSearch
{
    QString commandLineFile; // empty: no --config given
    QString programDir;      // ends in "/"
    QString systemFile;      // SystemConfigFile, or another file in tests
};

inline constexpr char SystemConfigFile[] = "/etc/minipt/mini_pt.cfg";

QString FindConfigFile(const ConfigSearch &search);
