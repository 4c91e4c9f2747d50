#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

using ServerMembers = QList<QPair<QString, QString>>;

// A message in the peers' own layout: { "NAME" : "value", ... }, every value a string.
QByteArray WriteServerMessage(const ServerMembers &members);
// Just ANTWORT.
QByteArray WriteAntwort(const QString &text);

// The request as an object, or nothing when the text is not a JSON object.
std::optional<QJsonObject> ReadServerMessage(const QByteArray &text);

// A member as text: strings as they are, numbers and booleans in their text form, else "".
QString ServerMember(const QJsonObject &object, const QString &name);

// Items of a comma or white-space separated list (the PC addresses in RAUM).
QStringList SplitAddressList(const QString &text);
