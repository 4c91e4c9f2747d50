#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "pcs/VncInput.h"

// The X keysym for a key the teacher pressed in the viewer: `key` is a Qt::Key, `text` what the
// key typed. Printable text wins, so the student PC gets the character the teacher's layout
// produced (ä, @, €); keys without text (arrows, F-keys, modifiers) and control characters
// (Ctrl+C types "\x03") go by the key itself. 0: nothing to send.
quint32 KeySymFor(int key, const QString &text, bool shiftHeld);

// Ctrl+Alt+Entf as the keys a PC expects: three downs, then the ups in reverse order.
QList<VncKeyEvent> CtrlAltDelSequence();
