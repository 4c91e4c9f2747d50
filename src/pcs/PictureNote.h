#pragma once

#include <QString>

struct DecodedPicture;

// What a tile or a thumbnail knows of the picture it shows, so that an old or a broken picture
// never passes for a current one.
struct ShownPicture
{
    qint64 receivedMs = 0; // when the picture shown arrived; 0: none shown
    bool broken = false;   // the newest picture of the PC could not be decoded

    // A decode ended: a good picture replaces the shown one, a bad one only marks it.
    void took(const DecodedPicture &picture);
    void clear() { *this = {}; }
    bool shows() const { return receivedMs != 0; }
};

// "Bild fehlerhaft", "vor 47 s" once the picture shown is older than staleAfterMs, or both;
// empty for a fresh picture.
QString PictureNote(const ShownPicture &shown, qint64 nowMs, qint64 staleAfterMs);
