#include "common/PictureDigest.h"

#include <openssl/evp.h>

QByteArray PictureDigest(QByteArrayView picture)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Without a digest the console names no picture and the agent sends every one whole.
    if (EVP_Digest(picture.data(), size_t(picture.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

bool NamesPicture(QByteArrayView digest, QByteArrayView picture)
{
    constexpr qsizetype HexDigits = 64;
    if (picture.isEmpty() || digest.size() != HexDigits)
        return false;
    const QByteArray named = PictureDigest(picture);
    return !named.isEmpty() && named == digest.toByteArray().toLower();
}
