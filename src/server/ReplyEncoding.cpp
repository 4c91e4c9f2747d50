#include "server/ReplyEncoding.h"

#include "common/Windows1252.h"

ReplyText ReplyAsUtf8(const QByteArray &bytes)
{
    if (IsValidUtf8(bytes))
        return {bytes, true};
    return {DecodeWindows1252(bytes).toUtf8(), false};
}
