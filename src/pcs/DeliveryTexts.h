#pragma once

#include <QString>
#include <QStringList>

class RoomModel;

// What the teacher reads in the status bar while a command goes to the PCs and after it:
// "Sperren: 28/41 PCs" while it runs, and at its end how many were not reached, with their
// names in the tool tip (the status line has no room for 41 names). A lock that silently missed
// a few PCs is the worst case in a lesson.
QString DeliveryVerb(const QString &command); // "Sperren", "Ausschalten", …; unknown: the code
QString DeliveryProgressText(const QString &command, int reached, int total);
QString DeliveryResultText(const QString &command, int reached, int total, int missed);
// "Nicht erreicht: " and the names; empty when none was missed.
QString DeliveryMissedToolTip(const QStringList &missedNames);
// The log line naming the PCs not reached, as "address (name)".
QString DeliveryMissedLogLine(const QString &command, const QStringList &missedAddresses, const RoomModel &rooms);
// The names of the PCs at these addresses; an address the room does not know stands for itself.
QStringList PcNamesOf(const QStringList &addresses, const RoomModel &rooms);
