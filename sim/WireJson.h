#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

// The server daemon's wire (peers/server/core/ServerMessage.h) under the simulator's names.
using Members = QList<QPair<QString, QString>>;

// A message in the peers' own layout: { "NAME" : "value", ... }, every value a string, with the
// same eight two-character escapes the console writes.
QByteArray writeMessage(const Members &members);

// The request as an object, or nothing when the text is not a JSON object.
std::optional<QJsonObject> readMessage(const QByteArray &text);

// A member as text: strings as they are, numbers and booleans in their text form, else "".
QString memberText(const QJsonObject &object, const QString &name);

// Comma text as the console reads it: items joined by ",", an item with a blank, comma, control
// character or double quote written in double quotes with its quotes doubled.
QString commaText(const QStringList &items);

// Items of a comma or white-space separated list (addresses in RAUM).
QStringList splitAddresses(const QString &text);

// The same text with its balance of braces kept but no longer parseable: what a broken peer sends.
QByteArray breakJson(const QByteArray &text);

} // namespace sim
