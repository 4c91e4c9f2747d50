#pragma once

#include "base/Settings.h"

#include <QString>

#include <optional>
#include <span>
#include <variant>

class IniFile;

// Who writes a key back: the administrator's save to the main file, every save (also the
// per-user file), or nobody (edited in the file by hand only).
enum class WriteClass { Never, Admin, User };

struct SettingsKey
{
    const char *section;
    const char *name;
    std::variant<QString Settings::*, int Settings::*, bool Settings::*> field;
    WriteClass write;
    // Set where a save writes another field than the one read (the path as the dialog shows it).
    QString Settings::*writtenFrom = nullptr;
};

// Every key of mini_pt.cfg in reading order; the defaults are those of a fresh Settings.
std::span<const SettingsKey> settingsKeyTable();
const SettingsKey *findSettingsKey(const QString &section, const QString &name);

// Keys in the order a save writes them: the administrator's keys (the per-user folder keys
// last) and then the keys every save writes. The order decides where missing keys land.
std::span<const SettingsKey *const> adminSaveOrder();
std::span<const SettingsKey *const> userSaveOrder();

// Reads every key of the main file; a missing key or a malformed value gives the default.
// Single-letter keys of section "Laufwerke" set that drive's folder.
void loadMainSettings(Settings &settings, const IniFile &ini);
// A missing file reads as all defaults. A file that exists but cannot be read leaves the
// defaults too, and the reason is returned so the start can say which file and why.
std::optional<QString> loadMainSettingsFile(Settings &settings, const QString &path);

// The per-user file may only change the look of the button panel.
void applyUserOverlay(Settings &settings, const IniFile &ini);
enum class OverlayLoad { Applied, Missing, Unreadable };
// Missing or Unreadable leave the settings as they are; `reason` says why for Unreadable.
OverlayLoad applyUserOverlayFile(Settings &settings, const QString &path, QString *reason = nullptr);

// programDir ends in a path separator.
QString vncTextPathAbsolute(const QString &vncTextPfad, const QString &programDir);
QString wolPathAbsolute(const QString &trimmedWolPfad, const QString &programDir);
QString zwPassFile(const QString &zwPassWinPfad);
// Trims WOLPfad (and keeps the trimmed text) before deriving WOLPfadAbsolut.
void deriveWolPath(Settings &settings, const QString &programDir);
void deriveSettingsPaths(Settings &settings, const QString &programDir);

// The per-user file: HomeIniWindowsPfad + "mini_pt.cfg"; empty when no folder is configured.
QString HomeConfigFilePath(const Settings &settings);

enum class SaveScope {
    MainFile,    // administrator: every key the dialog edits
    PerUserFile, // anyone else: only the look of the button panel
};
// The dialog's switch for the per-user folder: off removes both folder keys from the main file.
enum class PerUserFolderKeys { Write, Remove };

void saveSettings(const Settings &settings, IniFile &ini, SaveScope scope,
                  PerUserFolderKeys folderKeys = PerUserFolderKeys::Write);
// Loads the file (a missing one starts empty), writes the keys and saves it. A file that exists
// but cannot be read is not overwritten: its content would be lost.
bool saveSettingsFile(const Settings &settings, const QString &path, SaveScope scope,
                      PerUserFolderKeys folderKeys, QString *errorText);
