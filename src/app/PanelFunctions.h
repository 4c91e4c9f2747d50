#pragma once

#include <QString>

#include <array>

// The thirteen panel functions as data: which buttons share a function's place, their glyphs and
// tooltips. The panel is built from this table, and every button carries its name as object
// name, so code and tests find it by the name the rest of the program uses.
struct PanelButtonSpec
{
    const char *name;    // object name, e.g. "BT_I_green"
    const char *glyph;   // resource name under :/glyphs/
    const char *tooltip; // German, names what a click does
};

struct PanelFunctionSpec
{
    int function; // PanelFunction 1…13
    PanelButtonSpec primary;
    PanelButtonSpec alternate; // name is nullptr when the function has a single button
};

extern const std::array<PanelFunctionSpec, 13> PanelFunctionTable;

// The WLAN function's third button; it shares the place and becomes the primary once a group
// has been chosen.
extern const PanelButtonSpec WlanGroupOnButton;

inline constexpr int WlanFunction = 6;
inline constexpr int PcListFunction = 13;

QString glyphResource(const PanelButtonSpec &button);
