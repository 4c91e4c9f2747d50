#pragma once

#include "platform/DriveMapping.h"

#include <QString>

// Every key of mini_pt.cfg as a field of the same name, initialised to the key's default, plus
// the values derived from them. One instance is created by the program and handed to whoever
// reads the configuration, so a test can build its own. Texts are taken as written; flags are
// stored in the file as 0 and 1.
struct Settings
{
    // Section "Programm"
    QString Name = QStringLiteral("Mini-PT");
    int Port = 9731;
    int SSLPort = 9732;
    int UseAuth = 1;
    int xpos = -20;
    int ypos = 30;
    int Skalierung = 100;
    QString BorderStyle = QStringLiteral("single");
    int Hintergrundfarbe = 0x20000000; // 00BBGGRR; 0x20000000 keeps the system's colour
    bool FixedPosition = true;
    QString AdminUsers = QStringLiteral("kursleit");
    QString HomeIniPfad;
    QString HomeIniWindowsPfad;
    bool debug = false;
    bool UseSSL = false;
    bool StatusBarVisible = true;
    bool MenueVisible = false;
    bool WechselnVisible = false;
    bool ZweitraumVisible = false;
    bool PCMenueVNCVisible = false;
    bool ScreenMenueVNCVisible = false;
    bool PCMenueSperrVisible = false;
    bool PCMenuePowerlVisible = false;
    bool ServerWOL = false;
    int WOLDelay = 1000;
    bool ServerProxy = false;
    bool ServerProxyPower = false;
    bool LoginsAbfragen = true;
    bool GetinfoAbfragen = false;
    bool GetScreenAbfragen = false;
    int LoginLoop = 20000;
    int GetInfoLoop = 2600;
    bool PassVomServer = true;
    int VNCPort = 4711;
    QString VNCPassPfad = QStringLiteral("/home/samba/progs/zeigwart/x11vnc.pass");
    QString VNCTextPfad = QStringLiteral("/home/samba/progs/zeigwart/x11vnc.text");
    QString VNCTextWinPfad = QStringLiteral("K:\\zeigwart\\x11vnc.text");
    QString UltraVNCPfad = QStringLiteral("C:\\Program Files\\uvnc bvba\\UltraVNC\\vncviewer.exe");
    QString WOLPfad = QStringLiteral("wol.exe");
    bool ResetRoomOnStart = false;
    bool ResetRoomOnEnd = false;
    QString ServerIP;
    int SocketTimeout_SE = 500;
    int TCPTimeout_SE = 5000;
    int SocketTimeout_CL = 200;
    int TCPTimeout_CL = 500;
    int Netzwerk_delayTime = 100;
    int InternetButton = 1;
    int IntranetButton = 2;
    int URLFilterButton = 3;
    int ScreenLockButton = 4;
    int DruckerButton = 5;
    int WLANButton = 6;
    int AusteilenButton = 7;
    int EinsammelnButton = 8;
    int NachrichtButton = 9;
    int PowerButton = 10;
    int BefehlButton = 11;
    int WOLButton = 12;
    int PCListButton = 13;
    int Spalten = 2;
    int HeightWin = 0;
    int ThumbnailWidth = 200;
    int ThumbnailHeight = 150;

    // Section "ZeigWart"
    int ZeigWartPort = 9731;
    QString ZWPassWinPfad;
    bool ZeigWartUseAuth = true;
    bool mitUhr = true;
    bool SendeNachrichtVisible = true;
    bool SendeBefehlVisible = false;
    // Agent connections of one delivery or polling round open at once: a whole room of the
    // largest size the console shows (41 PCs), so a lock or the first pictures reach every PC in
    // one go rather than in waves.
    int Verbindungen = 41;

    // Section "Programm" again
    bool WakeOnLANVisible = true;

    // Keys this program adds to the original set; all in section "Programm".
    QString FallbackServerIP = QStringLiteral("10.16.1.1"); // used when ServerIP is blank and cannot be derived
    QString TestScreenIP = QStringLiteral("10.16.1.100");   // target of the debug GETSCREEN entry
    QString SSLTrustStore; // PEM file of CA certificates for the server's TLS; empty = the system's store
    QString WOLZiel;       // where the built-in Wake-on-LAN sends; empty = the broadcast of each PC's network
    int WOLPort = 9;       // its UDP port

    // Section "Laufwerke": where the school's drive letters are found on this machine.
    DriveMapping Laufwerke;

    // Derived values
    QString VNCTextPfadAbsolut;
    QString WOLPfadAbsolut;
    QString ZWPassDatei;
};

// The thirteen panel functions in the order of their configuration keys (1-based as in the
// button table). ButtonOrder[f] lives in Settings so that a save writes the renumbered places.
inline constexpr int PanelFunctionCount = 13;
int *buttonOrderField(Settings &settings, int function);
int buttonOrderValue(const Settings &settings, int function);

// The thumbnail sizes that still draw: the picture is the cell less 20 pixels for its check box,
// and the grid divides by the cell width. Any user may type these two keys, so every path that
// takes them (the files, the dialog) keeps them inside these bounds.
inline constexpr int MinThumbnailWidth = 40;
inline constexpr int MaxThumbnailWidth = 1920;
inline constexpr int MinThumbnailHeight = 30;
inline constexpr int MaxThumbnailHeight = 1200;
void clampThumbnailSize(Settings &settings);

// The panel's scale, columns, fixed height and position as read from a file, kept where the
// layout arithmetic stays sane: Skalierung=100000 would ask for a 32767-pixel window and
// Spalten=2147483647 overflows it. The dialog saves within these bounds as well.
inline constexpr int MinSkalierung = 30;
inline constexpr int MaxSkalierung = 200;
inline constexpr int MaxSpalten = PanelFunctionCount;
inline constexpr int MaxHeightWin = 8192;
inline constexpr int MaxWindowOffset = 100000;
void clampLayoutValues(Settings &settings);
