#include "room/ui/RoomStatusDisplay.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "common/SplitList.h"

#include <QToolButton>

RoomStatusDisplay::RoomStatusDisplay(ButtonPanel &panel, const Settings &settings, Log &log,
                                     QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_settings(settings)
    , m_log(log)
{
}

void RoomStatusDisplay::ApplyRoomStatus(const QString &statusText)
{
    Q_EMIT roomStatusApplied();
    showToggleStates(statusText);
}

void RoomStatusDisplay::showRereadStatus(const QString &statusText)
{
    showToggleStates(statusText);
}

void RoomStatusDisplay::showToggleStates(const QString &statusText)
{
    Q_EMIT toggleStatesShown();
    const QStringList fields = SplitList(statusText, QLatin1Char(','));
    for (int f = 1; f <= 3; ++f) {
        if (buttonOrderValue(m_settings, f) <= 0)
            continue;
        const QString state = fields.value(f).toLower();
        if (state == QLatin1String("on"))
            m_panel.showToggleState(f, true);
        else if (state == QLatin1String("off"))
            m_panel.showToggleState(f, false);
        m_panel.setPairEnabled(f, true);
    }
}

void RoomStatusDisplay::showRoomReply(const QString &statusText)
{
    ApplyRoomStatus(statusText);
    if (buttonOrderValue(m_settings, ScreenLockFunction) > 0) {
        // A room query finds the screens free.
        m_panel.showToggleState(ScreenLockFunction, true);
        m_panel.setPairEnabled(ScreenLockFunction, true);
    }
    for (int f = 6; f <= PanelFunctionCount; ++f) {
        if (buttonOrderValue(m_settings, f) > 0)
            m_panel.PrimaryButton(f)->setEnabled(true);
    }
}

QString RoomStatusDisplay::showPrinterStatus(const QString &answer)
{
    if (answer == QLatin1String("KEINE")) {
        m_panel.setPairEnabled(PrinterFunction, false);
        const QString text = QStringLiteral("Keine Drucker im Raum vorhanden.");
        m_log.WriteLog(text);
        return text;
    }
    m_panel.setPairEnabled(PrinterFunction, true);
    QToolButton *green = m_panel.PrimaryButton(PrinterFunction);
    if (answer == QLatin1String("ACCEPT") && green->isHidden())
        m_panel.showToggleState(PrinterFunction, true);
    else if (answer == QLatin1String("REJECT") && !green->isHidden())
        m_panel.showToggleState(PrinterFunction, false);
    return QStringLiteral("Drucker im Raum erkannt.");
}
