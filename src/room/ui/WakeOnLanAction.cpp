#include "room/ui/WakeOnLanAction.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "room/RunHidden.h"
#include "room/WakeOnLanTexts.h"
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
        m_context.log.WriteLog(QStringLiteral("Ausführen: ") + m_context.settings.WOLPfadAbsolut + u' '
                               + m_macs.takeFirst());
        wakeNext();
    });
}

void WakeOnLanAction::BT()
{
    if (isWaking())
        return;
    if (m_context.settings.ServerWOL) {
        m_context.log.WriteLog(QStringLiteral("WakeOnLan Room über server ..."));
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
    m_program = program;
    for (const QString &mac : macs) {
        if (!mac.isEmpty())
            m_macs << mac;
    }
    wakeNext();
}

void WakeOnLanAction::wakeNext()
{
    if (m_macs.isEmpty()) {
        finishWaking();
        return;
    }
    // Starting a program costs the system tens of milliseconds, long enough to be felt in the
    // window; a worker thread waits for it and reports back here.
    QPointer<WakeOnLanAction> self(this);
    QThreadPool::globalInstance()->start([self, program = m_program, mac = m_macs.first()] {
        const LaunchResult started = RunHidden(program, mac);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, started] {
                if (self)
                    self->launched(started);
            },
            Qt::QueuedConnection);
    });
}

void WakeOnLanAction::launched(const LaunchResult &started)
{
    const Settings &settings = m_context.settings;
    if (!started.started) {
        // The remaining PCs stay asleep; the teacher learns why.
        m_context.modal.showMessage(QStringLiteral("Fehler\r\r") + settings.WOLPfadAbsolut + QStringLiteral(": ")
                                        + started.error,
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
    m_context.log.WriteLog(QStringLiteral("Ausführen: ") + settings.WOLPfadAbsolut + u' ' + m_macs.takeFirst());
    wakeNext();
}

void WakeOnLanAction::finishWaking()
{
    m_macs.clear();
    setWakeControlsEnabled(true);
}
