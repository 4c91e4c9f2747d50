#include "base/PanelFunctions.h"

const std::array<PanelFunctionSpec, 13> PanelFunctionTable = {{
    {InternetFunction, {"BT_I_green", "bt_i_green", "Internet ist frei – Klick sperrt das Internet"},
     {"BT_I_red", "bt_i_red", "Internet ist gesperrt – Klick gibt das Internet frei"}},
    {IntranetFunction, {"BT_R_green", "bt_r_green", "Intranet ist frei – Klick sperrt das Intranet"},
     {"BT_R_red", "bt_r_red", "Intranet ist gesperrt – Klick gibt das Intranet frei"}},
    {UrlFilterFunction, {"BT_U_aktiv", "bt_u_aktiv", "URL-Filter ist aktiv – Klick schaltet ihn aus"},
     {"BT_U_frei", "bt_u_frei", "URL-Filter ist aus – Klick schaltet ihn ein"}},
    {ScreenLockFunction, {"BT_L_green", "bt_l_green", "Bildschirme sind frei – Klick sperrt sie"},
     {"BT_L_red", "bt_l_red", "Bildschirme sind gesperrt – Klick gibt sie frei"}},
    {PrinterFunction, {"BT_D_Green", "bt_d_green", "Drucker sind frei – Klick sperrt sie"},
     {"BT_D_red", "bt_d_red", "Drucker sind gesperrt – Klick gibt sie frei"}},
    {WlanFunction, {"bt_wlan_blau", "bt_wlan_blau", "WLAN – Klick wählt die Gruppe"},
     {"bt_wlan_red", "bt_wlan_red", "WLAN ist für die Gruppe gesperrt – Klick gibt es frei"}},
    {DistributeFunction, {"BT_Austeilen", "bt_austeilen", "Dateien an den Raum austeilen"}, {}},
    {CollectFunction, {"BT_Einsammeln", "bt_einsammeln", "Dateien im Raum einsammeln"}, {}},
    {MessageFunction, {"BT_Nachricht", "bt_nachricht", "Nachricht an die PCs senden"}, {}},
    {PowerFunction, {"BT_Power", "bt_power", "PCs abmelden, neu starten oder ausschalten"}, {}},
    {CommandFunction, {"BT_Befehl", "bt_befehl", "Befehl oder URL an die PCs senden"}, {}},
    {WolFunction, {"BT_WOL", "bt_wol", "PCs des Raumes aufwecken (Wake-on-LAN)"}, {}},
    {PcListFunction, {"BT_unten", "bt_unten", "PC-Liste öffnen"}, {"BT_oben", "bt_oben", "PC-Liste schließen"}},
}};

const PanelButtonSpec WlanGroupOnButton = {
    "bt_wlan_green", "bt_wlan_green", "WLAN ist für die Gruppe frei – Klick sperrt es"};

QString glyphResource(const PanelButtonSpec &button)
{
    return QStringLiteral(":/glyphs/%1.svg").arg(QLatin1String(button.glyph));
}
