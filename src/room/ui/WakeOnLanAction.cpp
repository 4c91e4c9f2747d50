#include "room/ui/WakeOnLanAction.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/ui/ButtonPanel.h"
#include "app/ui/MainMenu.h"
#include "app/ui/ModalUi.h"
#include "app/ui/THauptfenster.h"
#include "room/RunHidden.h"
#include "room/WakeOnLanTexts.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"

#include <QAction>
#include <QFileInfo>
#include <QThread>
#include <QToolButton>

#include <algorithm>

WakeOnLanAction::WakeOnLanAction(THauptfenster &window, RoomModel &rooms, ServerLink &link, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_rooms(rooms)
    , m_link(link)
{
}

void WakeOnLanAction::BT()
{
    if (m_window.settings().ServerWOL) {
        m_window.log().WriteLog(QStringLiteral("WakeOnLan Room über server ..."));
        m_link.SendServerRequest(QStringLiteral("RWOL"),
                                 m_link.builder().BuildServerMessage(QStringLiteral("RWOL"),
                                                                     m_rooms.CurrentRoom,
                                                                     QStringLiteral("*")),
                                 false);
        return;
    }
    wakeDirectly();
}

void WakeOnLanAction::setWakeControlsEnabled(bool on)
{
    if (QToolButton *button = m_window.buttonPanel().PrimaryButton(WolFunction))
        button->setEnabled(on);
    m_window.mainMenu().IT_WOL->setEnabled(on);
}

void WakeOnLanAction::wakeDirectly()
{
    const Settings &settings = m_window.settings();
    ModalUi &modal = m_window.modal();
    Log &log = m_window.log();
    log.WriteLog(QStringLiteral("WakeOnLan Room direkt ..."));

    const QString program = settings.Laufwerke.toLocalPath(settings.WOLPfadAbsolut);
    if (settings.WOLPfadAbsolut.isEmpty() || !QFileInfo(program).isFile()) {
        modal.showMessage(WolProgramMissingText(settings.WOLPfadAbsolut), ModalUi::Icon::Error);
        return;
    }
    const QStringList addresses = m_rooms.PcAddresses;
    const QStringList macs = m_rooms.PcMacs;
    if (addresses.size() != macs.size()) {
        modal.showMessage(WolListMismatchText(addresses.size(), macs.size()), ModalUi::Icon::Error);
        return;
    }
    if (!modal.askQuestion(QStringLiteral("Wake On LAN"),
                           WolQuestionText(addresses, macs, m_rooms.PcNames.size(), settings.WOLDelay,
                                           settings.debug),
                           ModalUi::Buttons::YesNo))
        return;
    if (std::all_of(macs.cbegin(), macs.cend(), [](const QString &mac) { return mac.isEmpty(); })) {
        modal.showMessage(QString::fromUtf8(WolNoMacsText), ModalUi::Icon::Warning);
        return;
    }

    setWakeControlsEnabled(false);
    for (const QString &mac : macs) {
        if (mac.isEmpty())
            continue;
        const LaunchResult started = RunHidden(program, mac);
        if (!started.started) {
            // The remaining PCs stay asleep; the teacher learns why.
            modal.showMessage(QStringLiteral("Fehler\r\r") + settings.WOLPfadAbsolut + QStringLiteral(": ")
                                  + started.error,
                              ModalUi::Icon::Error);
            break;
        }
        // PCs that all power up in the same moment strain the room's power circuits; the pause
        // spreads them out.
        if (settings.WOLDelay > 0)
            QThread::msleep(static_cast<unsigned long>(settings.WOLDelay));
        log.WriteLog(QStringLiteral("Ausführen: ") + settings.WOLPfadAbsolut + u' ' + mac);
    }
    setWakeControlsEnabled(true);
}
