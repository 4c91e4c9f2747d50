#pragma once

#include <QString>
#include <QStringList>

// The texts of the direct wake-up run, built from the room model's lists as they stand.
// The built-in Wake-on-LAN cannot send to a WOLZiel that is not an IPv4 address.
QString WolTargetInvalidText(const QString &target);
QString WolListMismatchText(qsizetype addressCount, qsizetype macCount);
// The confirmation question; with debug on it lists each PC and marks doubtful MACs.
QString WolQuestionText(const QStringList &addresses, const QStringList &macs, qsizetype pcCount,
                        int delayMs, bool debug);
inline constexpr char WolNoMacsText[] =
    "Problem!\r\rIn der Konfiguration des Raumes wurden keine MAC-Adressen gefunden.";
