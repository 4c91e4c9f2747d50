#pragma once

#include "base/Settings.h"

#include <QString>

#include <span>

// The number fields of the configuration dialog. A field whose text is not an integer saves a
// fixed value instead, mostly the key's default; Spalten takes 1 and the button keys take their
// place in the panel table, so a cleared field never switches a function off.
struct KonfigNumber
{
    const char *control; // object name of the dialog's field
    int Settings::*field;
    int fallback;
};
std::span<const KonfigNumber> konfigNumbers();

// The check boxes of the dialog and the flag each one shows and sets.
struct KonfigFlag
{
    const char *control;
    bool Settings::*field;
};
std::span<const KonfigFlag> konfigFlags();

// Reads a typed number the way the configuration file does (decimal, "$" or "0x" hexadecimal);
// blanks around it are forgiven.
int konfigNumberFromText(const QString &text, int fallback);

// The ranges a save enforces; looser than the start-up checks, because a value typed here is
// written to the file for good.
void clampKonfigNumbers(Settings &settings);

// The per-user folder fields show these when no folder is configured, as a hint at the usual form.
inline constexpr char HomeIniSuggestion[] = "Home_auf_Server/.zeiger/";
inline constexpr char HomeIniWindowsSuggestion[] = "H:\\.zeiger\\";
