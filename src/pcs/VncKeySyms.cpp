#include "pcs/VncKeySyms.h"

#include <rfb/keysym.h>

#include <QHash>

namespace {

const QHash<int, quint32> &specialKeys()
{
    static const QHash<int, quint32> table = {
        {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Tab, XK_Tab},         {Qt::Key_Backtab, XK_Tab},
        {Qt::Key_Return, XK_Return},       {Qt::Key_Enter, XK_KP_Enter},  {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},   {Qt::Key_Pause, XK_Pause},
        {Qt::Key_Print, XK_Print},         {Qt::Key_SysReq, XK_Sys_Req},  {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},             {Qt::Key_Left, XK_Left},       {Qt::Key_Up, XK_Up},
        {Qt::Key_Right, XK_Right},         {Qt::Key_Down, XK_Down},       {Qt::Key_PageUp, XK_Page_Up},
        {Qt::Key_PageDown, XK_Page_Down},  {Qt::Key_Shift, XK_Shift_L},   {Qt::Key_Control, XK_Control_L},
        {Qt::Key_Meta, XK_Super_L},        {Qt::Key_Alt, XK_Alt_L},       {Qt::Key_AltGr, XK_ISO_Level3_Shift},
        {Qt::Key_CapsLock, XK_Caps_Lock},  {Qt::Key_NumLock, XK_Num_Lock}, {Qt::Key_ScrollLock, XK_Scroll_Lock},
        {Qt::Key_Menu, XK_Menu},           {Qt::Key_Super_L, XK_Super_L}, {Qt::Key_Super_R, XK_Super_R},
        {Qt::Key_Space, XK_space},
    };
    return table;
}

quint32 keySymOfCharacter(char32_t code)
{
    // Latin-1 keysyms are the characters themselves; everything else has the Unicode form.
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff))
        return code;
    return 0x01000000u | code;
}

} // namespace

quint32 KeySymFor(int key, const QString &text, bool shiftHeld)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + quint32(key - Qt::Key_F1);
    if (const auto special = specialKeys().constFind(key); special != specialKeys().cend())
        return *special;
    const QList<uint> codes = text.toUcs4();
    if (codes.size() == 1 && codes.first() >= 0x20 && codes.first() != 0x7f)
        return keySymOfCharacter(codes.first());
    // With Ctrl held the text is a control character; the key names the letter or sign.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return shiftHeld ? quint32(key) : quint32(key - Qt::Key_A + 'a');
    if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return quint32(key);
    if (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis)
        return quint32(key);
    return 0;
}

QList<VncKeyEvent> CtrlAltDelSequence()
{
    return {{XK_Control_L, true}, {XK_Alt_L, true}, {XK_Delete, true},
            {XK_Delete, false},   {XK_Alt_L, false}, {XK_Control_L, false}};
}
