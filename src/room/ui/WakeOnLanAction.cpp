#include "room/ui/WakeOnLanAction.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "room/MacAddress.h"
#include "room/MagicPacketSender.h"
#include "room/RunHidden.h"
#include "room/WakeOnLanTexts.h"
#include "room/WakeTarget.h"
#include "room/ui/ServerReachable.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"

#include <QAction>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

WakeOnLanAction::WakeOnLanAction(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, RoomModel &rooms,
                                 ServerLink &link, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_panel(panel)
    , m_menu(menu)
    , m_rooms(rooms)
    , m_link(link)
    , m_pause(new QTimer(this))
{
    m_pause->setObjectName(QStringLiteral("WakeOnLanPause"));
    m_pause->setSingleShot(true);
    // The pause is a promise to the room's power circuits; a coarse timer could shorten it.
    m_pause->setTimerType(Qt::PreciseTimer);
    connect(m_pause, &QTimer::timeout, this, [this] {
        logWoken();
        wakeNext();
    });
}

void WakeOnLanAction::BT()
{
    if (isWaking())
        return;
    if (m_context.settings.ServerWOL) {
        m_context.log.WriteLog(QStringLiteral("WakeOnLan Room über server ..."));
        if (!ServerReachable(m_link, m_context.modal, m_context.log, QStringLiteral("Der Raum wurde nicht aufgeweckt.")))
            return;
        m_link.SendServerRequest(ServerRequest::RWOL,
                                 m_link.builder().BuildServerMessage(QStringLiteral("RWOL"),
                                                                     m_rooms.CurrentRoom,
                                                                     QStringLiteral("*")),
                                 true); // without it an unanswered wake-up would block every login poll
        return;
    }
    wakeDirectly();
}

void WakeOnLanAction::setWakeControlsEnabled(bool on)
{
    if (QToolButton *button = m_panel.PrimaryButton(WolFunction))
        button->setEnabled(on);
    m_menu.IT_WOL->setEnabled(on);
}

void WakeOnLanAction::wakeDirectly()
{
    const Settings &settings = m_context.settings;
    ModalUi &modal = m_context.modal;
    Log &log = m_context.log;
    log.WriteLog(QStringLiteral("WakeOnLan Room direkt ..."));

    const QString program = settings.Laufwerke.toLocalPath(settings.WOLPfadAbsolut);
    // Without the wake-up program (it does not exist on Linux) the console sends the packets itself.
    const bool builtIn = settings.WOLPfadAbsolut.isEmpty() || !QFileInfo(program).isFile();
    if (builtIn && !WakeTargetFor(settings, QString(), {})) {
        modal.showMessage(WolTargetInvalidText(settings.WOLZiel), ModalUi::Icon::Error);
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
    m_program = builtIn ? QString() : program;
    m_networks = builtIn ? LocalIpv4Networks() : QList<LocalNetwork>();
    log.WriteLog(builtIn ? QStringLiteral("WakeOnLan eingebaut (Magic Packet, Programm nicht gefunden: ")
                               + settings.WOLPfadAbsolut + u')'
                         : QStringLiteral("WakeOnLan mit Programm: ") + settings.WOLPfadAbsolut);
    m_pending.clear();
    for (qsizetype i = 0; i < macs.size(); ++i) {
        if (!macs[i].isEmpty())
            m_pending.push_back({addresses[i], macs[i], {}});
    }
    wakeNext();
}

void WakeOnLanAction::wakeNext()
{
    if (m_pending.isEmpty()) {
        finishWaking();
        return;
    }
    if (m_program.isEmpty()) {
        sendPacket();
        return;
    }
    // Starting a program costs the system tens of milliseconds, long enough to be felt in the
    // window; a worker thread waits for it and reports back here.
    QPointer<WakeOnLanAction> self(this);
    QThreadPool::globalInstance()->start([self, program = m_program, mac = m_pending.first().mac] {
        const LaunchResult started = RunHidden(program, mac);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, started] {
                if (self)
                    self->launched(started);
            },
            Qt::QueuedConnection);
    });
}

void WakeOnLanAction::sendPacket()
{
    PendingPc &pc = m_pending.first();
    const std::optional<QByteArray> mac = MacBytes(pc.mac);
    if (!mac) {
        // The program would have been given it and failed on its own; a packet cannot be built.
        m_context.log.WriteLog(QStringLiteral("FEHLER: Ungültige MAC, kein Magic Packet: ") + pc.mac);
        m_pending.removeFirst();
        wakeNext();
        return;
    }
    const std::optional<WakeTarget> target = WakeTargetFor(m_context.settings, pc.address, m_networks);
    pc.target = target->text();
    const auto refused = SendMagicPacket(*mac, target->address, target->port);
    launched(refused ? LaunchResult{false, *refused} : LaunchResult{true, {}});
}

void WakeOnLanAction::logWoken()
{
    const PendingPc pc = m_pending.takeFirst();
    m_context.log.WriteLog(m_program.isEmpty()
                               ? QStringLiteral("Magic Packet: ") + pc.mac + QStringLiteral(" an ") + pc.target
                               : QStringLiteral("Ausführen: ") + m_context.settings.WOLPfadAbsolut + u' ' + pc.mac);
}

void WakeOnLanAction::launched(const LaunchResult &started)
{
    const Settings &settings = m_context.settings;
    if (!started.started) {
        // The remaining PCs stay asleep; the teacher learns why.
        const QString what = m_program.isEmpty() ? QStringLiteral("Magic Packet an ") + m_pending.first().target
                                                 : settings.WOLPfadAbsolut;
        m_context.modal.showMessage(QStringLiteral("Fehler\r\r") + what + QStringLiteral(": ") + started.error,
                                    ModalUi::Icon::Error);
        finishWaking();
        return;
    }
    // PCs that all power up in the same moment strain the room's power circuits; the pause
    // spreads them out. The next PC follows when it is over.
    if (settings.WOLDelay > 0) {
        m_pause->start(settings.WOLDelay);
        return;
    }
    logWoken();
    wakeNext();
}

void WakeOnLanAction::finishWaking()
{
    m_pending.clear();
    setWakeControlsEnabled(true);
}
