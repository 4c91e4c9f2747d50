#pragma once

#include <QByteArray>

// Replies are meant to be UTF-8, but servers on Windows write their room and user names in
// Windows-1252 ("R\xe4ume", "J\xfcrgen"). A reply that is not valid UTF-8 is read as Windows-1252
// instead of being lost; the result is always UTF-8.
struct ReplyText
{
    QByteArray utf8;
    bool wasUtf8 = true;
};

ReplyText ReplyAsUtf8(const QByteArray &bytes);
