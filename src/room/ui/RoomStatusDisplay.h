#pragma once

#include <QObject>

class ButtonPanel;
class Log;
struct Settings;

// Brings the panel's toggles in line with what the server reports: the room status list of a
// room reply (internet, intranet, URL filter), the screen lock and action buttons that a room
// reply enables, and the printer pair of the printer reply.
class RoomStatusDisplay : public QObject
{
    Q_OBJECT
public:
    RoomStatusDisplay(ButtonPanel &panel, const Settings &settings, Log &log, QObject *parent = nullptr);

    // Toggles 1–3 show "on"/"off" of the list's items 1–3 (any case); other words keep the
    // display. Both buttons of each shown toggle end up enabled.
    void ApplyRoomStatus(const QString &statusText);
    // The status of the room already shown, read again: the server's toggle states win, the
    // screen lock and a running reset countdown stay as they are.
    void showRereadStatus(const QString &statusText);
    // What a room reply with a full status list does to the rest of the panel.
    void showRoomReply(const QString &statusText);
    // Returns the text for the information box.
    QString showPrinterStatus(const QString &answer);

Q_SIGNALS:
    // A status from the server replaces any pending timed reset of the room.
    void roomStatusApplied();
    // Toggles 1–3 show a status list (from the server, or its timed return).
    void toggleStatesShown();

private:
    void showToggleStates(const QString &statusText);

    ButtonPanel &m_panel;
    const Settings &m_settings;
    Log &m_log;
};
