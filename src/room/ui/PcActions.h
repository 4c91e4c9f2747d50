#pragma once

#include "base/ConsoleContext.h"

#include <QObject>

class PcSubsystem;
class RoomToggles;
class ServerLink;
class TBefehlsForm;
class MainMenu;
class TNachrichtenForm;
class TPowerwahlform;

// Log out, reboot, power off, a message and a command for the chosen PCs, either through the
// server or straight to each PC's agent, as the two channel settings say.
class PcActions : public QObject
{
    Q_OBJECT
public:
    PcActions(const ConsoleContext &context, MainMenu &menu, ServerLink &link, PcSubsystem &pcs, RoomToggles &toggles,
              TPowerwahlform &power, TNachrichtenForm &message, TBefehlsForm &command,
              QObject *parent = nullptr);

    // sender: one of the three room-menu power entries (asked for confirmation), anything else
    // (the panel button, nullptr) opens the choice dialog.
    void IT_Power_Click(QObject *sender);
    void IT_NachrichtClick();
    void IT_BefehlClick();

    // The menu entry's action number: 0 logout, 1 reboot, 2 power off; -1 for others.
    int powerTagOf(const QObject *sender) const;

private:
    // Hands one action to the PCs: through the server as one request, or to each agent.
    void deliver(bool throughServer, const QString &serverCode, const QString &directCode,
                 const QString &text, bool textAsBase64);

    ConsoleContext m_context;
    MainMenu &m_menu;
    ServerLink &m_link;
    PcSubsystem &m_pcs;
    RoomToggles &m_toggles;
    TPowerwahlform &m_power;
    TNachrichtenForm &m_message;
    TBefehlsForm &m_command;
};
