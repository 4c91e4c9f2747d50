#pragma once

#include "peers/server/core/FileJob.h"
#include "peers/server/files/Accounts.h"
#include "peers/server/files/TreeCopy.h"

#include <QByteArray>

struct FileExchangeSettings
{
    QByteArray homes = "/home"; // every home handled lies below this folder
    CopyLimits limits;
    uid_t lowestUid = 1000;     // accounts below (system accounts, root) are never touched
};

// Carries out one job of the daemon: the teacher's hand-out folder into every user's
// "_ausgeteilt", or every user's "__einsammeln" into "_eingesammelt/<room> <stamp>/<user>" in the
// teacher's home, with a "_bericht.txt" beside the collected files. Must run as root (it takes
// each account's file-system identity in turn) on a single thread.
FileJobResult RunFileJob(const FileJob &job, const FileExchangeSettings &settings, const AccountLookup &accounts);

// The folders the exchange uses in a home.
inline constexpr const char *HandOutFolder = "_auszuteilen";
inline constexpr const char *HandOutSubfolder = "auszuteilen-aktueller_raum";
inline constexpr const char *ReceivedFolder = "_ausgeteilt";
inline constexpr const char *CollectFolder = "__einsammeln";
inline constexpr const char *CollectedFolder = "_eingesammelt";
inline constexpr const char *ReportFile = "_bericht.txt";
