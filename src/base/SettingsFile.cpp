#include "base/SettingsFile.h"

#include "common/IniFile.h"

#include <QFileInfo>

#include <array>
#include <string_view>

namespace {
using S = Settings;
constexpr WriteClass A = WriteClass::Admin;
constexpr WriteClass U = WriteClass::User;
constexpr WriteClass N = WriteClass::Never;
constexpr const char *P = "Programm";
constexpr const char *Z = "ZeigWart";

constexpr auto keyTable = std::to_array<SettingsKey>({
    {P, "Name", &S::Name, N},
    {P, "Port", &S::Port, N},
    {P, "SSLPort", &S::SSLPort, N},
    {P, "UseAuth", &S::UseAuth, N},
    {P, "xpos", &S::xpos, U},
    {P, "ypos", &S::ypos, U},
    {P, "Skalierung", &S::Skalierung, U},
    {P, "BorderStyle", &S::BorderStyle, N},
    {P, "Hintergrundfarbe", &S::Hintergrundfarbe, N},
    {P, "FixedPosition", &S::FixedPosition, U},
    {P, "AdminUsers", &S::AdminUsers, N},
    {P, "HomeIniPfad", &S::HomeIniPfad, A},
    {P, "HomeIniWindowsPfad", &S::HomeIniWindowsPfad, A},
    {P, "debug", &S::debug, A},
    {P, "UseSSL", &S::UseSSL, A},
    {P, "StatusBarVisible", &S::StatusBarVisible, A},
    {P, "MenueVisible", &S::MenueVisible, A},
    {P, "WechselnVisible", &S::WechselnVisible, A},
    {P, "ZweitraumVisible", &S::ZweitraumVisible, A},
    {P, "PCMenueVNCVisible", &S::PCMenueVNCVisible, A},
    {P, "ScreenMenueVNCVisible", &S::ScreenMenueVNCVisible, A},
    {P, "PCMenueSperrVisible", &S::PCMenueSperrVisible, A},
    {P, "PCMenuePowerlVisible", &S::PCMenuePowerlVisible, A},
    {P, "ServerWOL", &S::ServerWOL, A},
    {P, "WOLDelay", &S::WOLDelay, A},
    {P, "ServerProxy", &S::ServerProxy, A},
    {P, "ServerProxyPower", &S::ServerProxyPower, A},
    {P, "LoginsAbfragen", &S::LoginsAbfragen, A},
    {P, "GetinfoAbfragen", &S::GetinfoAbfragen, A},
    {P, "GetScreenAbfragen", &S::GetScreenAbfragen, A},
    {P, "LoginLoop", &S::LoginLoop, A},
    {P, "GetInfoLoop", &S::GetInfoLoop, A},
    {P, "PassVomServer", &S::PassVomServer, A},
    {P, "VNCPort", &S::VNCPort, N},
    {P, "VNCPassPfad", &S::VNCPassPfad, N},
    // The dialog shows and edits the absolute form, so that is what goes back to the file.
    {P, "VNCTextPfad", &S::VNCTextPfad, A, &S::VNCTextPfadAbsolut},
    {P, "VNCTextWinPfad", &S::VNCTextWinPfad, A},
    {P, "UltraVNCPfad", &S::UltraVNCPfad, A},
    {P, "WOLPfad", &S::WOLPfad, A},
    {P, "ResetRoomOnStart", &S::ResetRoomOnStart, A},
    {P, "ResetRoomOnEnd", &S::ResetRoomOnEnd, A},
    {P, "ServerIP", &S::ServerIP, N},
    {P, "SocketTimeout_SE", &S::SocketTimeout_SE, A},
    {P, "TCPTimeout_SE", &S::TCPTimeout_SE, A},
    {P, "SocketTimeout_CL", &S::SocketTimeout_CL, A},
    {P, "TCPTimeout_CL", &S::TCPTimeout_CL, A},
    {P, "Netzwerk_delayTime", &S::Netzwerk_delayTime, A},
    {P, "InternetButton", &S::InternetButton, U},
    {P, "IntranetButton", &S::IntranetButton, U},
    {P, "URLFilterButton", &S::URLFilterButton, U},
    {P, "ScreenLockButton", &S::ScreenLockButton, U},
    {P, "DruckerButton", &S::DruckerButton, U},
    {P, "WLANButton", &S::WLANButton, U},
    {P, "AusteilenButton", &S::AusteilenButton, U},
    {P, "EinsammelnButton", &S::EinsammelnButton, U},
    {P, "NachrichtButton", &S::NachrichtButton, U},
    {P, "PowerButton", &S::PowerButton, U},
    {P, "BefehlButton", &S::BefehlButton, U},
    {P, "WOLButton", &S::WOLButton, U},
    {P, "PCListButton", &S::PCListButton, U},
    {P, "Spalten", &S::Spalten, U},
    {P, "HeightWin", &S::HeightWin, A},
    {P, "ThumbnailWidth", &S::ThumbnailWidth, U},
    {P, "ThumbnailHeight", &S::ThumbnailHeight, U},
    {Z, "Port", &S::ZeigWartPort, N},
    {Z, "ZWPassWinPfad", &S::ZWPassWinPfad, N},
    {Z, "UseAuth", &S::ZeigWartUseAuth, N},
    {Z, "mitUhr", &S::mitUhr, A},
    {Z, "SendeNachrichtVisible", &S::SendeNachrichtVisible, A},
    {Z, "SendeBefehlVisible", &S::SendeBefehlVisible, A},
    {P, "WakeOnLANVisible", &S::WakeOnLANVisible, A},
    // Our own additions: all but the last maintained by hand in the main file, the connection
    // count also in the dialog beside the network delays.
    {P, "FallbackServerIP", &S::FallbackServerIP, N},
    {P, "TestScreenIP", &S::TestScreenIP, N},
    {P, "SSLTrustStore", &S::SSLTrustStore, N},
    {P, "WOLZiel", &S::WOLZiel, N},
    {P, "WOLPort", &S::WOLPort, N},
    {Z, "Verbindungen", &S::Verbindungen, A},
});

// Resolved at compile time, so a misspelt name in the orders below does not build.
consteval const SettingsKey *key(std::string_view name, std::string_view section = "Programm")
{
    for (const SettingsKey &entry : keyTable) {
        if (section == entry.section && name == entry.name)
            return &entry;
    }
    throw "unknown configuration key";
}

constexpr auto adminOrder = std::to_array<const SettingsKey *>({
    key("StatusBarVisible"),      key("MenueVisible"),          key("WechselnVisible"),
    key("ZweitraumVisible"),      key("PCMenueVNCVisible"),     key("ScreenMenueVNCVisible"),
    key("PCMenueSperrVisible"),   key("PCMenuePowerlVisible"),  key("LoginsAbfragen"),
    key("GetinfoAbfragen"),       key("GetScreenAbfragen"),     key("PassVomServer"),
    key("SendeNachrichtVisible", "ZeigWart"), key("SendeBefehlVisible", "ZeigWart"),
    key("WakeOnLANVisible"),      key("debug"),                 key("UseSSL"),
    key("VNCTextWinPfad"),        key("VNCTextPfad"),           key("UltraVNCPfad"),
    key("WOLPfad"),               key("mitUhr", "ZeigWart"),    key("ResetRoomOnStart"),
    key("ResetRoomOnEnd"),        key("ServerWOL"),             key("ServerProxy"),
    key("ServerProxyPower"),      key("SocketTimeout_SE"),      key("TCPTimeout_SE"),
    key("SocketTimeout_CL"),      key("TCPTimeout_CL"),         key("Netzwerk_delayTime"),
    key("WOLDelay"),              key("LoginLoop"),             key("GetInfoLoop"),
    key("HeightWin"),             key("HomeIniPfad"),           key("HomeIniWindowsPfad"),
    key("Verbindungen", "ZeigWart"),
});

constexpr auto userOrder = std::to_array<const SettingsKey *>({
    key("xpos"), key("ypos"), key("Skalierung"), key("FixedPosition"), key("Spalten"),
    key("InternetButton"), key("IntranetButton"), key("URLFilterButton"),
    key("ScreenLockButton"), key("DruckerButton"), key("WLANButton"), key("AusteilenButton"),
    key("EinsammelnButton"), key("NachrichtButton"), key("PowerButton"), key("BefehlButton"),
    key("WOLButton"), key("PCListButton"), key("ThumbnailHeight"), key("ThumbnailWidth"),
});

// What a per-user file may override, in its reading order.
constexpr auto overlayOrder = std::to_array<const SettingsKey *>({
    key("xpos"), key("ypos"), key("FixedPosition"),
    key("InternetButton"), key("IntranetButton"), key("URLFilterButton"),
    key("ScreenLockButton"), key("DruckerButton"), key("WLANButton"), key("AusteilenButton"),
    key("EinsammelnButton"), key("NachrichtButton"), key("PowerButton"), key("BefehlButton"),
    key("WOLButton"), key("PCListButton"), key("Spalten"), key("Skalierung"),
    key("ThumbnailWidth"), key("ThumbnailHeight"),
});

// Sets the field from the file, or to the value of `fallback` when the key is missing or
// malformed.
void readKey(const SettingsKey &entry, Settings &target, const Settings &fallback,
             const IniFile &ini)
{
    const QString section = QLatin1String(entry.section);
    const QString name = QLatin1String(entry.name);
    std::visit(
        [&](auto field) {
            using Value = std::remove_cvref_t<decltype(target.*field)>;
            if constexpr (std::is_same_v<Value, QString>)
                target.*field = ini.readString(section, name, fallback.*field);
            else if constexpr (std::is_same_v<Value, int>)
                target.*field = ini.readInteger(section, name, fallback.*field);
            else
                target.*field = ini.readBool(section, name, fallback.*field);
        },
        entry.field);
}

void writeKey(const SettingsKey &entry, const Settings &source, IniFile &ini)
{
    const QString section = QLatin1String(entry.section);
    const QString name = QLatin1String(entry.name);
    if (entry.writtenFrom) {
        ini.writeString(section, name, source.*entry.writtenFrom);
        return;
    }
    std::visit(
        [&](auto field) {
            using Value = std::remove_cvref_t<decltype(source.*field)>;
            if constexpr (std::is_same_v<Value, QString>)
                ini.writeString(section, name, source.*field);
            else if constexpr (std::is_same_v<Value, int>)
                ini.writeInteger(section, name, source.*field);
            else
                ini.writeBool(section, name, source.*field);
        },
        entry.field);
}

bool isDriveLetter(const QString &name)
{
    if (name.size() != 1)
        return false;
    const char16_t c = name.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

std::span<const SettingsKey> settingsKeyTable()
{
    return keyTable;
}

const SettingsKey *findSettingsKey(const QString &section, const QString &name)
{
    for (const SettingsKey &entry : keyTable) {
        if (section.compare(QLatin1String(entry.section), Qt::CaseInsensitive) == 0
            && name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

std::span<const SettingsKey *const> adminSaveOrder()
{
    return adminOrder;
}

std::span<const SettingsKey *const> userSaveOrder()
{
    return userOrder;
}

void loadMainSettings(Settings &settings, const IniFile &ini)
{
    const Settings defaults;
    for (const SettingsKey &entry : keyTable)
        readKey(entry, settings, defaults, ini);
    clampThumbnailSize(settings);
    clampLayoutValues(settings);

    const QString drives = QStringLiteral("Laufwerke");
    for (const QString &name : ini.keys(drives)) {
        if (isDriveLetter(name))
            settings.Laufwerke.setFolder(name.at(0), ini.readString(drives, name, QString()));
    }
}

std::optional<QString> loadMainSettingsFile(Settings &settings, const QString &path)
{
    const Result<IniFile> ini = IniFile::read(path);
    loadMainSettings(settings, ini ? *ini : IniFile());
    if (!ini)
        return ini.reason();
    return std::nullopt;
}

void applyUserOverlay(Settings &settings, const IniFile &ini)
{
    // A missing key keeps the main file's value, except the thumbnail size, which a per-user
    // file without it resets to the default size.
    Settings fallback = settings;
    const Settings defaults;
    fallback.ThumbnailWidth = defaults.ThumbnailWidth;
    fallback.ThumbnailHeight = defaults.ThumbnailHeight;
    for (const SettingsKey *entry : overlayOrder)
        readKey(*entry, settings, fallback, ini);
    clampThumbnailSize(settings);
    clampLayoutValues(settings);
}

OverlayLoad applyUserOverlayFile(Settings &settings, const QString &path, QString *reason)
{
    if (!QFileInfo::exists(path))
        return OverlayLoad::Missing;
    const Result<IniFile> ini = IniFile::read(path);
    if (!ini) {
        if (reason)
            *reason = ini.reason();
        return OverlayLoad::Unreadable;
    }
    applyUserOverlay(settings, *ini);
    return OverlayLoad::Applied;
}

QString vncTextPathAbsolute(const QString &vncTextPfad, const QString &programDir)
{
    if (vncTextPfad.isEmpty())
        return {};
    if (vncTextPfad.startsWith(u'/'))
        return vncTextPfad;
    return programDir + vncTextPfad;
}

QString wolPathAbsolute(const QString &trimmedWolPfad, const QString &programDir)
{
    const QString &path = trimmedWolPfad;
    if (path.isEmpty())
        return {};
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    if (isSeparator(path.at(0)))
        return path;
    if (path.size() >= 3 && path.at(1) == u':' && isSeparator(path.at(2)))
        return path;
    return programDir + path;
}

QString zwPassFile(const QString &zwPassWinPfad)
{
    if (!zwPassWinPfad.isEmpty())
        return zwPassWinPfad;
    return QStringLiteral("K:\\zeigwart\\zw.pass");
}

void deriveWolPath(Settings &settings, const QString &programDir)
{
    settings.WOLPfad = settings.WOLPfad.trimmed();
    settings.WOLPfadAbsolut = wolPathAbsolute(settings.WOLPfad, programDir);
}

void deriveSettingsPaths(Settings &settings, const QString &programDir)
{
    settings.VNCTextPfadAbsolut = vncTextPathAbsolute(settings.VNCTextPfad, programDir);
    deriveWolPath(settings, programDir);
    settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
}

QString HomeConfigFilePath(const Settings &settings)
{
    const QString &folder = settings.HomeIniWindowsPfad;
    if (folder.isEmpty())
        return {};
    const bool hasSeparator = folder.endsWith(u'\\') || folder.endsWith(u'/');
    return folder + (hasSeparator ? QString() : QStringLiteral("\\")) + QStringLiteral("mini_pt.cfg");
}

void saveSettings(const Settings &settings, IniFile &ini, SaveScope scope,
                  PerUserFolderKeys folderKeys)
{
    if (scope == SaveScope::MainFile) {
        for (const SettingsKey *entry : adminOrder) {
            const bool folderKey = entry == key("HomeIniPfad") || entry == key("HomeIniWindowsPfad");
            if (folderKey && folderKeys == PerUserFolderKeys::Remove)
                ini.removeKey(QLatin1String(entry->section), QLatin1String(entry->name));
            else
                writeKey(*entry, settings, ini);
        }
    }
    for (const SettingsKey *entry : userOrder)
        writeKey(*entry, settings, ini);
}

bool saveSettingsFile(const Settings &settings, const QString &path, SaveScope scope,
                      PerUserFolderKeys folderKeys, QString *errorText)
{
    Result<IniFile> ini = IniFile::read(path);
    if (!ini) {
        if (errorText)
            *errorText = QStringLiteral("Die Datei lässt sich nicht lesen: ") + ini.reason();
        return false;
    }
    saveSettings(settings, *ini, scope, folderKeys);
    const Status saved = ini->save(path);
    if (!saved && errorText)
        *errorText = saved.reason();
    return bool(saved);
}
