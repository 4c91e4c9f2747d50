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

// PanelFunction numbers, in the order of their configuration keys.
inline constexpr int InternetFunction = 1;
inline constexpr int IntranetFunction = 2;
inline constexpr int UrlFilterFunction = 3;
inline constexpr int ScreenLockFunction = 4;
inline constexpr int PrinterFunction = 5;
inline constexpr int WlanFunction = 6;
inline constexpr int DistributeFunction = 7;
inline constexpr int CollectFunction = 8;
inline constexpr int MessageFunction = 9;
inline constexpr int PowerFunction = 10;
inline constexpr int CommandFunction = 11;
inline constexpr int WolFunction = 12;
inline constexpr int PcListFunction = 13;

QString glyphResource(const PanelButtonSpec &button);
