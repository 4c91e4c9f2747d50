#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The agents put a message into a shell-quoted command line on the PC; these seven characters
// would end or bend that quoting, so each becomes a blank. The length stays the same and every
// other character, umlauts included, passes unchanged.
QString SanitizeMessageText(const QString &line);

// The text of a message box: each line cleaned, lines joined by the two characters backslash
// and n (the agents turn them into line breaks), no separator at the end.
QString JoinMessageLines(const QStringList &lines);

// The lines of a multi-line edit's text; an empty text has no lines.
QStringList MessageLines(const QString &plainText);

// Message and command texts travel through the server as Base64 of their UTF-8 bytes.
QString ServerTextEncoding(const QString &text);

// What an agent takes of a message or command text: the rest of the request (command,
// password) fits in what is left of the agent's limit.
inline constexpr qsizetype AgentTextMaxBytes = 60000;
// The bytes a text takes in a request, as sent (UTF-8, with the request's escapes).
qsizetype AgentTextBytes(const QString &text);
// The line the message and command dialogs show under the text: how much more fits, or how
// much is too much. `fits` tells whether it may be sent.
QString AgentTextSizeNote(qsizetype bytes, bool *fits);
