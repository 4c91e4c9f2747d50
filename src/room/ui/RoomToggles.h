#pragma once

#include "base/ConsoleContext.h"

#include "room/RoomCommands.h"

#include <QObject>

class ButtonPanel;
class PcSubsystem;
class ResetTimers;
class RoomModel;
class ServerLink;

// The room-wide toggles of the panel: internet, intranet, URL filter, printer and the screen
// lock. A click sends its command without waiting for a reply and flips the display at once;
// the next room or printer status from the server corrects it if needed.
class RoomToggles : public QObject
{
    Q_OBJECT
public:
    RoomToggles(const ConsoleContext &context, ButtonPanel &panel, RoomModel &rooms, ServerLink &link, PcSubsystem &pcs,
                ResetTimers &resetTimers, QObject *parent = nullptr);

    void BT_I_Click();
    void BT_R_Click();
    void BT_U_Click();
    void BT_D_Click();
    void BT_L_Click();
    void IT_freigebenClick();

    // The eight buttons of internet, intranet, URL filter and printer, whatever the layout says.
    void SetLockButtonsEnabled(bool on);
    // The screen-lock pair and the message, power and command buttons.
    void SetPcActionButtonsEnabled(bool on);
    // The server's own toggle states were shown: a click still waiting to show its new state
    // gives way to them.
    void serverStateShown() { ++m_serverStates; }
    // The server said "OK" to a switch: its toggle shows what the server has now done, whatever
    // a room status shown while the switch waited its turn said before.
    void switchConfirmed(const QString &code);

private:
    void switchRoomToggle(int function, const ToggleCodes &codes);

    ConsoleContext m_context;
    ButtonPanel &m_panel;
    RoomModel &m_rooms;
    ServerLink &m_link;
    PcSubsystem &m_pcs;
    ResetTimers &m_resetTimers;
    int m_serverStates = 0;
};

// Shows one button of a toggle pair and hides the other; the shown one takes the focus.
void ShowToggleButton(ButtonPanel &panel, int function, bool primary);
