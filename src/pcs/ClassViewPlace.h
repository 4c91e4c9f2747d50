#pragma once

#include "pcs/ClassViewLayout.h"

#include <QRect>
#include <QString>

class IniFile;

// Where the teacher left the class view and how large its tiles were. It lives in section
// "Klassenansicht" of the per-user file (keys xpos, ypos, Breite, Hoehe, Kachelbreite); the
// settings read from that file at start never look at that section.
struct ClassViewPlace
{
    QRect geometry; // invalid: nothing remembered, the view picks its own place
    int tileWidth = DefaultTileWidth;

    friend bool operator==(const ClassViewPlace &, const ClassViewPlace &) = default;
};

// A missing or malformed value gives the default; the four window values count only together.
ClassViewPlace ReadClassViewPlace(const IniFile &ini);
// Writes the section's keys and leaves every other line of the file as it is.
void WriteClassViewPlace(const ClassViewPlace &place, IniFile &ini);

// `path` is a local path; empty or a missing file gives the defaults.
ClassViewPlace LoadClassViewPlace(const QString &path);
bool SaveClassViewPlace(const ClassViewPlace &place, const QString &path, QString *errorText = nullptr);
