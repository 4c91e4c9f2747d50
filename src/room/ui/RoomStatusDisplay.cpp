#include "room/ui/RoomStatusDisplay.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/ui/ButtonPanel.h"
#include "server/SplitList.h"

#include <QToolButton>

namespace {
constexpr int ScreenLockFunction = 4;
constexpr int PrinterFunction = 5;

void showPrimary(ButtonPanel &panel, int function, bool primary)
{
    panel.PrimaryButton(function)->setVisible(primary);
    if (QToolButton *alternate = panel.AlternateButton(function))
        alternate->setVisible(!primary);
}

void enablePair(ButtonPanel &panel, int function, bool enabled)
{
    panel.PrimaryButton(function)->setEnabled(enabled);
    if (QToolButton *alternate = panel.AlternateButton(function))
        alternate->setEnabled(enabled);
}
} // namespace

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
    const QStringList fields = SplitList(statusText, QLatin1Char(','));
    for (int f = 1; f <= 3; ++f) {
        if (buttonOrderValue(m_settings, f) <= 0)
            continue;
        const QString state = fields.value(f).toLower();
        if (state == QLatin1String("on"))
            showPrimary(m_panel, f, true);
        else if (state == QLatin1String("off"))
            showPrimary(m_panel, f, false);
        enablePair(m_panel, f, true);
    }
}

void RoomStatusDisplay::showRoomReply(const QString &statusText)
{
    ApplyRoomStatus(statusText);
    if (buttonOrderValue(m_settings, ScreenLockFunction) > 0) {
        // A room query finds the screens free.
        showPrimary(m_panel, ScreenLockFunction, true);
        enablePair(m_panel, ScreenLockFunction, true);
    }
    for (int f = 6; f <= PanelFunctionCount; ++f) {
        if (buttonOrderValue(m_settings, f) > 0)
            m_panel.PrimaryButton(f)->setEnabled(true);
    }
}

QString RoomStatusDisplay::showPrinterStatus(const QString &answer)
{
    if (answer == QLatin1String("KEINE")) {
        enablePair(m_panel, PrinterFunction, false);
        const QString text = QStringLiteral("Keine Drucker im Raum vorhanden.");
        m_log.WriteLog(text);
        return text;
    }
    enablePair(m_panel, PrinterFunction, true);
    QToolButton *green = m_panel.PrimaryButton(PrinterFunction);
    if (answer == QLatin1String("ACCEPT") && green->isHidden())
        showPrimary(m_panel, PrinterFunction, true);
    else if (answer == QLatin1String("REJECT") && !green->isHidden())
        showPrimary(m_panel, PrinterFunction, false);
    return QStringLiteral("Drucker im Raum erkannt.");
}
