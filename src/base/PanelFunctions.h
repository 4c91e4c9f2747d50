#pragma once

#include <QString>

#include <array>

// The thirteen panel functions as data: which buttons share a function's place, their glyphs and
// tooltips. The panel is built from this table, and every button carries its name as object
// name, so code and tests find it by the name the rest of the program uses.
// The panel functions, numbered 1…13 in the order of their configuration keys. The numbers
// index the layout and the configuration tables; a click is dispatched with a switch on this
// type, so a function without its handler is a compiler warning.
enum PanelFunction : int {
    InternetFunction = 1,
    IntranetFunction,
    UrlFilterFunction,
    ScreenLockFunction,
    PrinterFunction,
    WlanFunction,
    DistributeFunction,
    CollectFunction,
    MessageFunction,
    PowerFunction,
    CommandFunction,
    WolFunction,
    PcListFunction,
};

struct PanelButtonSpec
{
    const char *name;    // object name, e.g. "BT_I_green"
    const char *glyph;   // resource name under :/glyphs/
    const char *tooltip; // German, names what a click does
};

struct PanelFunctionSpec
{
    PanelFunction function;
    PanelButtonSpec primary;
    PanelButtonSpec alternate; // name is nullptr when the function has a single button
};

extern const std::array<PanelFunctionSpec, 13> PanelFunctionTable;

// The WLAN function's third button; it shares the place and becomes the primary once a group
// has been chosen.
extern const PanelButtonSpec WlanGroupOnButton;


QString glyphResource(const PanelButtonSpec &button);
