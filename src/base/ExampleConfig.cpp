#include "base/ExampleConfig.h"


#include <array>
#include <variant>

namespace {
constexpr const char *P = "Programm";
constexpr const char *Z = "ZeigWart";

// One line per key, for the administrator who opens the file for the first time.
constexpr auto comments = std::to_array<KeyComment>({
    {P, "Name", "Titel des Hauptfensters; ein zweiter Start mit gleichem Titel wird abgelehnt"},
    {P, "Port", "TCP-Port des Serverdienstes ohne TLS"},
    {P, "SSLPort", "TCP-Port des Serverdienstes mit TLS (UseSSL=1)"},
    {P, "UseAuth", "Anmeldung: 1 = Anmeldedialog, Passwort bei jeder Anfrage; 3 = Anmeldedialog, danach Token; sonst keine Anmeldung"},
    {P, "xpos", "linker Fensterrand in Pixeln; 0 oder weniger zählt vom rechten Bildschirmrand"},
    {P, "ypos", "oberer Fensterrand in Pixeln; 0 oder weniger zählt vom unteren Bildschirmrand"},
    {P, "Skalierung", "Größe der Schaltflächen in Prozent (mindestens 30)"},
    {P, "BorderStyle", "single = fester einfacher Fensterrahmen, jeder andere Wert = Fenster ohne Rahmen"},
    {P, "Hintergrundfarbe", "Hintergrundfarbe als Zahl 00BBGGRR; 536870912 (hex 20000000) = Systemfarbe"},
    {P, "FixedPosition", "1 = Fenster wird regelmäßig an die eingestellte Position zurückgesetzt"},
    {P, "AdminUsers", "Administratoren: * für alle oder eine Liste von Benutzernamen"},
    {P, "HomeIniPfad", "Ordner der persönlichen Konfiguration aus Sicht des Servers; leer = keine"},
    {P, "HomeIniWindowsPfad", "Ordner der persönlichen Konfiguration aus Sicht des Lehrer-PCs"},
    {P, "debug", "1 = Protokollfenster und Menü \"Debug\""},
    {P, "UseSSL", "1 = Verbindung zum Server über TLS auf SSLPort"},
    {P, "StatusBarVisible", "1 = Statusleiste anzeigen"},
    {P, "MenueVisible", "1 = Menü \"Raum\" anzeigen"},
    {P, "WechselnVisible", "1 = Eintrag \"Raum wechseln\" anzeigen"},
    {P, "ZweitraumVisible", "1 = Eintrag \"Raum hinzufügen\" anzeigen"},
    {P, "PCMenueVNCVisible", "1 = PC-Menü mit Einträgen zum Beobachten und Übernehmen des Bildschirms"},
    {P, "ScreenMenueVNCVisible", "1 = dieselben Einträge auf den Bildschirm-Vorschaubildern"},
    {P, "PCMenueSperrVisible", "1 = PC-Menü mit Einträgen zum Sperren und Entsperren"},
    {P, "PCMenuePowerlVisible", "1 = PC-Menü mit Einträgen zum Abmelden, Neustarten und Ausschalten"},
    {P, "ServerWOL", "1 = Wake-on-LAN über den Server statt über das lokale Programm"},
    {P, "WOLDelay", "Pause zwischen den Weckpaketen in Millisekunden"},
    {P, "ServerProxy", "1 = Sperre, Nachricht, Befehl und URL gehen über den Server statt direkt an die PCs"},
    {P, "ServerProxyPower", "1 = Abmelden, Neustarten und Ausschalten gehen über den Server"},
    {P, "LoginsAbfragen", "1 = angemeldete Benutzer regelmäßig beim Server abfragen"},
    {P, "GetinfoAbfragen", "1 = Benutzer und Bildschirm regelmäßig bei jedem PC abfragen"},
    {P, "GetScreenAbfragen", "1 = Bildschirm-Vorschaubilder holen und anzeigen"},
    {P, "LoginLoop", "Abstand der Abfragen beim Server in Millisekunden"},
    {P, "GetInfoLoop", "Abstand der Abfragen bei den PCs in Millisekunden"},
    {P, "PassVomServer", "1 = VNC- und ZeigWart-Passwort vom Server holen statt aus Dateien lesen"},
    {P, "VNCPort", "VNC-Port der Schüler-PCs"},
    {P, "VNCPassPfad", "VNC-Passwortdatei auf dem Server (wird gelesen, aber nicht verwendet)"},
    {P, "VNCTextPfad", "VNC-Textpasswortdatei für den Viewer; ohne führendes / relativ zum Programmordner"},
    {P, "VNCTextWinPfad", "VNC-Textpasswortdatei aus Sicht des Lehrer-PCs"},
    {P, "UltraVNCPfad", "Programm des VNC-Viewers"},
    {P, "WOLPfad", "lokales Wake-on-LAN-Programm; ein relativer Pfad gilt ab dem Programmordner"},
    {P, "ResetRoomOnStart", "1 = Raum beim Start auf die Grundeinstellungen zurücksetzen"},
    {P, "ResetRoomOnEnd", "1 = Raum beim Beenden auf die Grundeinstellungen zurücksetzen"},
    {P, "ServerIP", "Adresse des Serverdienstes; leer = beim Start ermitteln"},
    {P, "SocketTimeout_SE", "Wartezeit der Serververbindung beim Start und Pause nach Internet-, Intranet- und Filterschaltern in Millisekunden"},
    {P, "TCPTimeout_SE", "Wartezeit auf eine Antwort des Servers in Millisekunden"},
    {P, "SocketTimeout_CL", "Wartezeit der Verbindung zu einem Schüler-PC in Millisekunden"},
    {P, "TCPTimeout_CL", "Wartezeit auf eine Antwort eines Schüler-PCs in Millisekunden"},
    {P, "Netzwerk_delayTime", "Pause zwischen den Netzwerkschritten zu den Schüler-PCs in Millisekunden"},
    {P, "InternetButton", "Platz der Schaltfläche Internetsperre; 0 = ausgeblendet"},
    {P, "IntranetButton", "Platz der Schaltfläche Intranetsperre; 0 = ausgeblendet"},
    {P, "URLFilterButton", "Platz der Schaltfläche URL-Filter; 0 = ausgeblendet"},
    {P, "ScreenLockButton", "Platz der Schaltfläche Bildschirmsperre; 0 = ausgeblendet"},
    {P, "DruckerButton", "Platz der Schaltfläche Druckersperre; 0 = ausgeblendet, auch keine Druckerabfrage"},
    {P, "WLANButton", "Platz der Schaltfläche WLAN-Sperre; 0 = ausgeblendet"},
    {P, "AusteilenButton", "Platz der Schaltfläche Dateien austeilen; 0 = ausgeblendet"},
    {P, "EinsammelnButton", "Platz der Schaltfläche Dateien einsammeln; 0 = ausgeblendet"},
    {P, "NachrichtButton", "Platz der Schaltfläche Nachricht an die PCs; 0 = ausgeblendet"},
    {P, "PowerButton", "Platz der Schaltfläche Abmelden, Neustarten, Ausschalten; 0 = ausgeblendet"},
    {P, "BefehlButton", "Platz der Schaltfläche Befehl an die PCs; 0 = ausgeblendet"},
    {P, "WOLButton", "Platz der Schaltfläche Wake-on-LAN; 0 = ausgeblendet"},
    {P, "PCListButton", "Platz der Schaltfläche PC-Liste; 0 = ausgeblendet"},
    {P, "Spalten", "Anzahl der Spalten der Schaltflächen"},
    {P, "HeightWin", "feste Fensterhöhe in Pixeln; 0 = automatisch"},
    {P, "ThumbnailWidth", "Breite der Vorschaubilder in Pixeln"},
    {P, "ThumbnailHeight", "Höhe der Vorschaubilder in Pixeln"},
    {Z, "Port", "TCP-Port von ZeigWart auf den Schüler-PCs"},
    {Z, "ZWPassWinPfad", "ZeigWart-Passwortdatei; leer = K:\\zeigwart\\zw.pass"},
    {Z, "UseAuth", "1 = Anfragen an ZeigWart tragen das ZeigWart-Passwort"},
    {Z, "mitUhr", "1 = die Bildschirmsperre zeigt eine Uhr"},
    {Z, "SendeNachrichtVisible", "1 = Eintrag \"Nachricht an die PC\" anzeigen"},
    {Z, "SendeBefehlVisible", "1 = Eintrag \"Befehl an die PC\" anzeigen"},
    {P, "WakeOnLANVisible", "1 = Eintrag \"Raum WakeOnLan\" anzeigen"},
    {P, "FallbackServerIP", "Serveradresse, wenn ServerIP leer ist und sich nicht ermitteln lässt"},
    {P, "TestScreenIP", "Ziel des Debug-Eintrags GETSCREEN"},
    {P, "SSLTrustStore", "PEM-Datei mit den CA-Zertifikaten für TLS; leer = Zertifikatsspeicher des Systems"},
    {P, "WOLZiel", "Ziel des eingebauten Wake-on-LAN (ohne WOLPfad-Programm); leer = Broadcast-Adresse des Netzes jedes PCs"},
    {P, "WOLPort", "UDP-Port des eingebauten Wake-on-LAN"},
    {Z, "Verbindungen", "gleichzeitige Verbindungen zu den Schüler-PCs je Auftrag (1 = ein PC nach dem anderen)"},
});

QString keyLabel(const char *section, const char *name)
{
    return QStringLiteral("[%1] %2").arg(QLatin1String(section), QLatin1String(name));
}

bool sameKey(const KeyComment &comment, const SettingsKey &entry)
{
    return QLatin1String(comment.section) == QLatin1String(entry.section)
           && QLatin1String(comment.name) == QLatin1String(entry.name);
}
} // namespace

std::span<const KeyComment> settingsKeyComments()
{
    return comments;
}

const char *settingsKeyComment(const SettingsKey &entry)
{
    for (const KeyComment &comment : comments) {
        if (sameKey(comment, entry))
            return comment.comment;
    }
    return nullptr;
}

QStringList keysWithoutComment()
{
    QStringList missing;
    for (const SettingsKey &entry : settingsKeyTable()) {
        if (!settingsKeyComment(entry))
            missing << keyLabel(entry.section, entry.name);
    }
    return missing;
}

QStringList commentsWithoutKey()
{
    QStringList stray;
    for (const KeyComment &comment : comments) {
        bool found = false;
        for (const SettingsKey &entry : settingsKeyTable())
            found = found || sameKey(comment, entry);
        if (!found)
            stray << keyLabel(comment.section, comment.name);
    }
    return stray;
}

QString defaultValueText(const SettingsKey &entry)
{
    const Settings defaults;
    return std::visit(
        [&](auto field) {
            const auto &value = defaults.*field;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return value;
            else if constexpr (std::is_same_v<Value, int>)
                return QString::number(value);
            else
                return value ? QStringLiteral("1") : QStringLiteral("0");
        },
        entry.field);
}

QByteArray exampleConfigText()
{
    QByteArray text = "; mini_pt.cfg: Beispielkonfiguration mit allen Schlüsseln und ihren Voreinstellungen.\n"
                      "; miniPT liest die erste dieser Dateien: die mit --config genannte, mini_pt.cfg neben dem\n"
                      "; Programm, /etc/minipt/mini_pt.cfg. Fehlende Schlüssel erhalten die Voreinstellung.\n";

    // The reading order visits "Programm" twice; the file keeps each section together.
    QStringList sections;
    for (const SettingsKey &entry : settingsKeyTable()) {
        if (!sections.contains(QLatin1String(entry.section)))
            sections << QLatin1String(entry.section);
    }
    for (const QString &section : sections) {
        text += "\n[" + section.toUtf8() + "]\n";
        for (const SettingsKey &entry : settingsKeyTable()) {
            if (section != QLatin1String(entry.section))
                continue;
            const char *comment = settingsKeyComment(entry);
            text += "; " + QByteArray(comment ? comment : "") + '\n';
            text += QByteArray(entry.name) + '=' + defaultValueText(entry).toUtf8() + '\n';
        }
    }

    text += "\n; Ordner der Schullaufwerke auf diesem Rechner (Schlüssel = Laufwerksbuchstabe);\n"
            "; H ist ohne Eintrag der persönliche Ordner, andere Laufwerke fehlen ohne Eintrag.\n"
            "[Laufwerke]\n"
            "; K=/srv/schule/k\n";
    return text;
}
