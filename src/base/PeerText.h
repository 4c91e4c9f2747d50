#pragma once

#include <QString>

// Texts that come from a peer (user, PC, room and group names, messages) are shown as they
// came: never as markup, never as a keyboard shortcut, and cut so that one long name cannot
// widen a menu or a window. The log keeps them whole.
inline constexpr int PeerTextShownLength = 64;

// Cut to PeerTextShownLength characters, the last one "…"; line breaks and other control
// characters become blanks.
QString PeerShown(const QString &text);
// For a menu entry or a button: cut, and '&' doubled so it shows and makes no shortcut.
QString PeerCaption(const QString &text);
// For a window title: cut, and "[*]" shown as it is instead of as the modified mark.
QString PeerWindowTitle(const QString &text);
// For a tooltip: Qt shows a tooltip as rich text when it looks like markup, so the whole text
// (ours and the peer's, cut already) goes in escaped, keeping its line breaks.
QString PlainToolTip(const QString &text);
