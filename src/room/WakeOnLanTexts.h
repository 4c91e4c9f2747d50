#pragma once

#include <QString>
#include <QStringList>

// The texts of the direct wake-up run, built from the room model's lists as they stand.
QString WolProgramMissingText(const QString &programPath);
QString WolListMismatchText(qsizetype addressCount, qsizetype macCount);
// The confirmation question; with debug on it lists each PC and marks doubtful MACs.
QString WolQuestionText(const QStringList &addresses, const QStringList &macs, qsizetype pcCount,
                        int delayMs, bool debug);
inline constexpr char WolNoMacsText[] =
    "Problem!\r\rIn der Konfiguration des Raumes wurden keine MAC-Adressen gefunden.";
