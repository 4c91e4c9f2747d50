#include "base/ui/MainMenu.h"

#include "base/Settings.h"

#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>

namespace {
QMenu *addMenu(QMenuBar *bar, const char *name, const QString &title, bool enabled)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setEnabled(enabled);
    return menu;
}

QAction *addItem(QMenu *menu, const char *name, const QString &title, bool enabled)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(enabled);
    return action;
}
} // namespace

MainMenu::MainMenu(QMenuBar *bar)
    : QObject(bar)
{
    Menu_Raum = addMenu(bar, "Menu_Raum", QStringLiteral("&Raum"), false);
    IT_Raumwechseln = addItem(Menu_Raum, "IT_Raumwechseln", QStringLiteral("Raum &wechseln"), false);
    IT_Zweitraum = addItem(Menu_Raum, "IT_Zweitraum", QStringLiteral("Raum &hinzufügen"), false);
    IT_Reset = addItem(Menu_Raum, "IT_Reset", QStringLiteral("Reset Raumne&tz"), false);
    IT_Klassenansicht = addItem(Menu_Raum, "IT_Klassenansicht", QStringLiteral("&Klassenansicht"), false);
    IT_Klassenansicht->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    Menu_Raum->addSeparator();
    IT_freigeben = addItem(Menu_Raum, "IT_freigeben", QStringLiteral("PC &freigeben"), false);
    IT_logout = addItem(Menu_Raum, "IT_logout", QStringLiteral("PC &Logout"), false);
    IT_Reboot = addItem(Menu_Raum, "IT_Reboot", QStringLiteral("PC &Reboot"), false);
    IT_Poweroff = addItem(Menu_Raum, "IT_Poweroff", QStringLiteral("PC &Poweroff"), false);
    IT_nachricht = addItem(Menu_Raum, "IT_nachricht", QStringLiteral("&Nachricht an die PC"), false);
    IT_Befehl = addItem(Menu_Raum, "IT_Befehl", QStringLiteral("&Befehl an die PC"), false);
    IT_WOL = addItem(Menu_Raum, "IT_WOL", QStringLiteral("Raum Wake&OnLan"), false);
    Menu_Raum->addSeparator();
    IT_Beenden = addItem(Menu_Raum, "IT_Beenden", QStringLiteral("B&eenden"), true);

    Menu_debug = addMenu(bar, "Menu_debug", QStringLiteral("&Debug"), false);
    IT_debugWindow = addItem(Menu_debug, "IT_debugWindow", QStringLiteral("Debug&fenster"), true);

    Menu_PC = addMenu(bar, "Menu_PC", QStringLiteral("&PC"), false);

    Menu_Konfig = addMenu(bar, "Menu_Konfig", QStringLiteral("&Konfiguration"), true);
    IT_WLAN = addItem(Menu_Konfig, "IT_WLAN", QStringLiteral("&WLAN Sperre"), true);
    IT_Prog_Konfig = addItem(Menu_Konfig, "IT_Prog_Konfig", QStringLiteral("&Programm"), false);
    IT_Info = addItem(Menu_Konfig, "IT_Info", QStringLiteral("&Info"), true);
}

void MainMenu::applyStartRules(const Settings &settings, bool isAdmin, bool pcMenuEnabled)
{
    IT_Reset->setVisible(false);
    IT_WOL->setVisible(settings.WakeOnLANVisible);
    IT_Befehl->setVisible(settings.SendeBefehlVisible);
    IT_nachricht->setVisible(settings.SendeNachrichtVisible);
    Menu_Raum->menuAction()->setVisible(settings.MenueVisible);
    IT_Raumwechseln->setVisible(settings.WechselnVisible);
    IT_Zweitraum->setVisible(settings.ZweitraumVisible);
    Menu_PC->menuAction()->setVisible(pcMenuEnabled);
    Menu_debug->menuAction()->setVisible(settings.debug);
    Menu_Konfig->menuAction()->setVisible(isAdmin || !settings.HomeIniPfad.isEmpty());
}

void MainMenu::enableRoomItems()
{
    for (QAction *item : {IT_Raumwechseln, IT_Zweitraum, IT_Reset, IT_Klassenansicht, IT_freigeben, IT_logout,
                          IT_Reboot, IT_Poweroff, IT_nachricht, IT_Befehl, IT_WOL, IT_Prog_Konfig})
        item->setEnabled(true);
    Menu_PC->menuAction()->setEnabled(true);
}
