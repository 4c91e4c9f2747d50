#pragma once

#include <QString>
#include <QStringList>

class RoomModel;

// What the teacher reads in the status bar while a command goes to the PCs and after it:
// "Sperren: 28/41 PCs" while it runs, and at its end how many were not reached, with their
// names in the tool tip (the status line has no room for 41 names). A lock that silently missed
// a few PCs is the worst case in a lesson; so is one that a PC's agent turned away because its
// agent password is another.
QString DeliveryVerb(const QString &command); // "Sperren", "Ausschalten", …; unknown: the code
QString DeliveryProgressText(const QString &command, int reached, int total);
// e.g. "Sperren: 38/41 PCs – nicht erreicht: 2 – Agent-Passwort falsch: 1"
QString DeliveryResultText(const QString &command, int reached, int total, int missed, int refused);
// "Nicht erreicht: " and "Agent-Passwort falsch: " with the names, a line each; empty when every
// PC took the command.
QString DeliveryMissedToolTip(const QStringList &missedNames, const QStringList &refusedNames);
// The log lines naming the PCs not reached and those whose agent refused the password, as
// "address (name)".
QString DeliveryMissedLogLine(const QString &command, const QStringList &missedAddresses, const RoomModel &rooms);
QString DeliveryRefusedLogLine(const QString &command, const QStringList &refusedAddresses, const RoomModel &rooms);
// The names of the PCs at these addresses; an address the room does not know stands for itself.
QStringList PcNamesOf(const QStringList &addresses, const RoomModel &rooms);
