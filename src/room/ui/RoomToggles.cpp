#include "room/ui/RoomToggles.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "pcs/AgentDelivery.h"
#include "pcs/PcScreenStates.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/ResetTimers.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "common/SplitList.h"

#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

void ShowToggleButton(ButtonPanel &panel, int function, bool primary)
{
    panel.showToggleState(function, primary);
    // The keyboard stays on the toggle the teacher just used.
    if (QToolButton *shown = primary ? panel.PrimaryButton(function) : panel.AlternateButton(function))
        shown->setFocus();
}

RoomToggles::RoomToggles(const ConsoleContext &context, ButtonPanel &panel, RoomModel &rooms, ServerLink &link,
                         PcSubsystem &pcs, ResetTimers &resetTimers, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_panel(panel)
    , m_rooms(rooms)
    , m_link(link)
    , m_pcs(pcs)
    , m_resetTimers(resetTimers)
{
}

void RoomToggles::SetLockButtonsEnabled(bool on)
{
    for (int f : {InternetFunction, IntranetFunction, UrlFilterFunction, PrinterFunction})
        m_panel.setPairEnabled(f, on);
}

void RoomToggles::SetPcActionButtonsEnabled(bool on)
{
    for (int f : {ScreenLockFunction, MessageFunction, PowerFunction, CommandFunction})
        m_panel.setPairEnabled(f, on);
}

void RoomToggles::switchRoomToggle(int function, const ToggleCodes &codes)
{
    SetLockButtonsEnabled(false);

    const bool allowedShown = !m_panel.PrimaryButton(function)->isHidden();
    m_context.log.WriteLog(QString::fromUtf8(allowedShown ? codes.offLog : codes.onLog));
    const QString code = QString::fromLatin1(allowedShown ? codes.offCode : codes.onCode);
    const bool sent =
        m_link.SendKeepingPending(m_link.builder().BuildTwoRoomMessage(code, m_rooms.CurrentRoom, m_rooms.SecondRoom));

    // The server daemon takes a moment to switch the room's network; a second click before it
    // has done so would overtake the first. The eight buttons stay disabled for that moment,
    // while the rest of the window goes on working.
    QTimer::singleShot(std::max(0, m_context.settings.SocketTimeout_SE), this,
                       [this, function, allowedShown, sent, statesBefore = m_serverStates] {
        SetLockButtonsEnabled(true);
        if (!sent)
            return; // nothing was switched: the button keeps showing the room's real state
        if (m_serverStates != statesBefore)
            return; // the server has told its state meanwhile (it refused): that is what shows
        m_resetTimers.startRoomCountdown();
        ShowToggleButton(m_panel, function, !allowedShown);
    });
}

void RoomToggles::switchConfirmed(const QString &code)
{
    const std::pair<int, ToggleCodes> toggles[] = {{InternetFunction, InternetCodes},
                                                   {IntranetFunction, IntranetCodes},
                                                   {UrlFilterFunction, UrlFilterCodes}};
    for (const auto &[function, codes] : toggles) {
        if (code == QLatin1String(codes.onCode) || code == QLatin1String(codes.offCode)) {
            m_panel.showToggleState(function, code == QLatin1String(codes.onCode));
            return;
        }
    }
    if (code == QLatin1String("DRON") || code == QLatin1String("DROF"))
        m_panel.showToggleState(PrinterFunction, code == QLatin1String("DRON"));
}

void RoomToggles::BT_I_Click()
{
    switchRoomToggle(InternetFunction, InternetCodes);
}

void RoomToggles::BT_R_Click()
{
    switchRoomToggle(IntranetFunction, IntranetCodes);
}

void RoomToggles::BT_U_Click()
{
    switchRoomToggle(UrlFilterFunction, UrlFilterCodes);
}

void RoomToggles::BT_D_Click()
{
    const bool allowedShown = !m_panel.PrimaryButton(PrinterFunction)->isHidden();
    const QString code = allowedShown ? QStringLiteral("DROF") : QStringLiteral("DRON");
    m_context.log.WriteLog(QStringLiteral("Befehl ") + code + QStringLiteral(" wird ausgeführt."));
    if (m_link.SendKeepingPending(m_link.builder().BuildServerMessage(code, m_rooms.CurrentRoom)))
        ShowToggleButton(m_panel, PrinterFunction, !allowedShown);
}

void RoomToggles::BT_L_Click()
{
    SetPcActionButtonsEnabled(false);
    const QStringList addresses = m_pcs.CollectSelectedAddresses();
    const bool lock = !m_panel.PrimaryButton(ScreenLockFunction)->isHidden();
    const Settings &settings = m_context.settings;
    const QString command = ScreenLockCommand(lock, settings.ServerProxy, settings.mitUhr);
    const auto handedOn = [this, lock] {
        SetPcActionButtonsEnabled(true);
        ShowToggleButton(m_panel, ScreenLockFunction, !lock);
    };
    if (settings.ServerProxy) {
        const QString list = JoinCommaText(addresses);
        m_context.log.WriteLog(CommandForLogLine(command, list));
        if (m_link.SendKeepingPending(m_link.builder().BuildServerMessage(command, list))) {
            // What the agents then report is held against this, as for a lock sent directly.
            m_pcs.screenStates().setLockedByConsole(addresses, lock);
            handedOn();
        } else
            SetPcActionButtonsEnabled(true); // not sent: the button keeps the PCs' real state
        return;
    }
    // The PC-action buttons stay off until every chosen PC has had its turn, so a second lock
    // or unlock cannot overtake this one.
    connect(m_pcs.SendToPCs(addresses, command, QString()), &AgentDelivery::finished, this, handedOn);
}

void RoomToggles::IT_freigebenClick()
{
    // Shown as locked first, so the click below always frees the chosen PCs.
    ShowToggleButton(m_panel, ScreenLockFunction, false);
    BT_L_Click();
}
