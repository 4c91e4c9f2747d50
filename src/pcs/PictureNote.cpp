#include "pcs/PictureNote.h"

#include "pcs/PictureDecoder.h"

#include <algorithm>

void ShownPicture::took(const DecodedPicture &picture)
{
    broken = !picture.ok();
    if (!broken)
        receivedMs = picture.receivedMs;
}

QString PictureNote(const ShownPicture &shown, qint64 nowMs, qint64 staleAfterMs)
{
    QStringList parts;
    if (shown.broken)
        parts << QStringLiteral("Bild fehlerhaft");
    const qint64 age = nowMs - shown.receivedMs;
    if (shown.shows() && age > std::max<qint64>(staleAfterMs, 0))
        parts << QStringLiteral("vor %1 s").arg(std::max<qint64>(1, age / 1000));
    return parts.join(QStringLiteral(" · "));
}
