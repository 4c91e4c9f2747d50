// Which X keysym the viewer sends for a key the teacher pressed.
#include "pcs/VncKeySyms.h"

#include <rfb/keysym.h>

#include <gtest/gtest.h>

namespace {

TEST(VncKeySyms, KeysTextAndModifiers)
{
    const struct
    {
        const char *name;
        int key;
        QString text;
        bool shift;
        quint32 keysym;
    } cases[] = {
        {"letter", Qt::Key_A, "a", false, 'a'},
        {"shifted letter", Qt::Key_A, "A", true, 'A'},
        {"digit", Qt::Key_1, "1", false, '1'},
        {"German umlaut", Qt::Key_Adiaeresis, QStringLiteral("ä"), false, 0xe4},
        {"AltGr sign beyond Latin-1", Qt::Key_unknown, QStringLiteral("€"), false, 0x010020ac},
        {"at sign from a layout's AltGr", Qt::Key_Q, "@", false, '@'},
        {"Ctrl+C types a control character", Qt::Key_C, "\x03", false, 'c'},
        {"Ctrl+Shift+C", Qt::Key_C, "\x03", true, 'C'},
        {"Ctrl+ß", Qt::Key_ssharp, "", false, 0xdf},
        {"space", Qt::Key_Space, " ", false, XK_space},
        {"return", Qt::Key_Return, "\r", false, XK_Return},
        {"keypad enter", Qt::Key_Enter, "\r", false, XK_KP_Enter},
        {"backspace", Qt::Key_Backspace, "\b", false, XK_BackSpace},
        {"tab", Qt::Key_Tab, "\t", false, XK_Tab},
        {"shift+tab", Qt::Key_Backtab, "", true, XK_Tab},
        {"escape", Qt::Key_Escape, "\x1b", false, XK_Escape},
        {"delete", Qt::Key_Delete, "\x7f", false, XK_Delete},
        {"arrow", Qt::Key_Left, "", false, XK_Left},
        {"F1", Qt::Key_F1, "", false, XK_F1},
        {"F12", Qt::Key_F12, "", false, XK_F12},
        {"shift alone", Qt::Key_Shift, "", true, XK_Shift_L},
        {"control alone", Qt::Key_Control, "", false, XK_Control_L},
        {"alt alone", Qt::Key_Alt, "", false, XK_Alt_L},
        {"AltGr alone", Qt::Key_AltGr, "", false, XK_ISO_Level3_Shift},
        {"a key without meaning", Qt::Key_unknown, "", false, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeySymFor(c.key, c.text, c.shift), c.keysym) << c.name;
}

TEST(VncKeySyms, CtrlAltDelReleasesWhatItPressed)
{
    const QList<VncKeyEvent> sequence = CtrlAltDelSequence();
    EXPECT_EQ(sequence, (QList<VncKeyEvent>{{XK_Control_L, true}, {XK_Alt_L, true}, {XK_Delete, true},
                                            {XK_Delete, false}, {XK_Alt_L, false}, {XK_Control_L, false}}));
}

} // namespace
