#include "settings/KonfigValues.h"

#include "common/IniFile.h"

#include <array>

namespace {
using S = Settings;

constexpr auto numbers = std::to_array<KonfigNumber>({
    {"ED_IN", &S::InternetButton, 1},
    {"Ed_IR", &S::IntranetButton, 2},
    {"ED_UR", &S::URLFilterButton, 3},
    {"ED_LO", &S::ScreenLockButton, 4},
    {"ED_DR", &S::DruckerButton, 5},
    {"Ed_WLAN", &S::WLANButton, 6},
    {"ED_A", &S::AusteilenButton, 7},
    {"Ed_E", &S::EinsammelnButton, 8},
    {"ED_N", &S::NachrichtButton, 9},
    {"ED_P", &S::PowerButton, 10},
    {"Ed_B", &S::BefehlButton, 11},
    {"Ed_WOL", &S::WOLButton, 12},
    {"ED_PC", &S::PCListButton, 13},
    {"ED_Skalierung", &S::Skalierung, 100},
    {"ED_Spalten", &S::Spalten, 1},
    {"Ed_Xpos", &S::xpos, -20},
    {"Ed_Ypos", &S::ypos, 30},
    {"Ed_SC_Breite", &S::ThumbnailWidth, 200},
    {"Ed_SC_Hoehe", &S::ThumbnailHeight, 150},
    {"Ed_WOLDelay", &S::WOLDelay, 1000},
    {"ED_HeightWin", &S::HeightWin, 0},
    {"ED_SET1", &S::SocketTimeout_SE, 500},
    {"ED_SET2", &S::TCPTimeout_SE, 5000},
    {"ED_CLT1", &S::SocketTimeout_CL, 200},
    {"ED_CLT2", &S::TCPTimeout_CL, 500},
    {"ED_LoginLoop", &S::LoginLoop, 20000},
    {"ED_GetInfoLoop", &S::GetInfoLoop, 2600},
    {"ED_DelayTime", &S::Netzwerk_delayTime, 100},
    {"ED_Verbindungen", &S::Verbindungen, 41},
});

constexpr auto flags = std::to_array<KonfigFlag>({
    {"CB_FixPos", &S::FixedPosition},
    {"CB_Statusbar", &S::StatusBarVisible},
    {"CB_RMenue", &S::MenueVisible},
    {"CB_RaumWechseln", &S::WechselnVisible},
    {"CB_Zweitraum", &S::ZweitraumVisible},
    {"CB_Nachricht", &S::SendeNachrichtVisible},
    {"CB_befehl", &S::SendeBefehlVisible},
    {"CB_WOL", &S::WakeOnLANVisible},
    {"CB_PCVNC", &S::PCMenueVNCVisible},
    {"CB_PCSperr", &S::PCMenueSperrVisible},
    {"CB_PCPower", &S::PCMenuePowerlVisible},
    {"CB_GetLogin", &S::LoginsAbfragen},
    {"CB_Getinfo", &S::GetinfoAbfragen},
    {"CB_getscreen", &S::GetScreenAbfragen},
    {"CB_ScreenVNC", &S::ScreenMenueVNCVisible},
    {"CB_RRonstart", &S::ResetRoomOnStart},
    {"CB_RRonEnd", &S::ResetRoomOnEnd},
    {"CB_mitUhr", &S::mitUhr},
    {"CB_ServerProxy", &S::ServerProxy},
    {"CB_ServerProxy2", &S::ServerProxyPower},
    {"CB_ServerWOL", &S::ServerWOL},
    {"CB_debug", &S::debug},
    {"CB_useSSL", &S::UseSSL},
    {"CB_GetPassServer", &S::PassVomServer},
});
} // namespace

std::span<const KonfigNumber> konfigNumbers()
{
    return numbers;
}

std::span<const KonfigFlag> konfigFlags()
{
    return flags;
}

int konfigNumberFromText(const QString &text, int fallback)
{
    return IniFile::parseInteger(QStringView(text).trimmed()).value_or(fallback);
}

void clampKonfigNumbers(Settings &settings)
{
    if (settings.TCPTimeout_SE < 1000)
        settings.TCPTimeout_SE = 1000;
    if (settings.Spalten < 1)
        settings.Spalten = 1;
    if (settings.Spalten > 13)
        settings.Spalten = 13;
    if (settings.Skalierung < 30 || settings.Skalierung > 200)
        settings.Skalierung = 100;
    clampThumbnailSize(settings);
}
