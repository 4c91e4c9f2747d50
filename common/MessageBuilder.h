#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

// A message in the peers' layout, { "NAME" : "value", ... }, members in the order given, names and
// values escaped in exactly the eight two-character forms the peers expect. The peers compare these
// texts byte for byte in places, so the layout ("{ ", " : ", ", ", " }") is fixed.
using MessageMembers = std::vector<std::pair<QByteArray, QByteArray>>;
QByteArray SerialiseMessage(const MessageMembers &members);

// For log lines: the values of the members PASS and TOKEN replaced by a fixed mask. Works on
// any text (a request, a reply, a log line around one, or garbage); everything but those values
// is returned unchanged.
inline constexpr QByteArrayView CredentialMask = "*****";
QByteArray MaskCredentials(const QByteArray &text);
QString MaskCredentials(const QString &text);
