#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How our console names the screen picture it already has when it asks for the next one (GSCR's
// TEXT), so that an agent whose screen has not changed answers "unchanged" instead of sending the
// same bytes again: the picture's SHA-256 as 64 hexadecimal digits. A cryptographic digest,
// because the pupil draws the screen and must not be able to make a new picture pass for the
// old one. The console names every picture it receives, and the agent checks at every poll:
// both run at the class view's pace, so the digest comes from OpenSSL, several times faster
// than QCryptographicHash's portable code.
QByteArray PictureDigest(QByteArrayView picture);

// Whether a console's TEXT names this picture (hex digits in either case); an empty picture or
// anything but 64 hex digits names nothing.
bool NamesPicture(QByteArrayView digest, QByteArrayView picture);
