#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>
#include <vector>

struct Settings;
struct LoginValues;

// Turns a command and its arguments into the text of one request, with the credentials of the
// current login. The peers compare these texts byte for byte in places, so the layout
// ("{ ", " : ", ", ", " }") and the set of escapes are fixed. An empty argument is not sent.
// A message in the peers' layout, { "NAME" : "value", ... }, members in the order given, names and
// values escaped in exactly the eight two-character forms the peers expect.
using MessageMembers = std::vector<std::pair<QByteArray, QByteArray>>;
QByteArray SerialiseMessage(const MessageMembers &members);

class MessageBuilder
{
public:
    MessageBuilder(const Settings &settings, const LoginValues &login);

    QByteArray BuildServerMessage(const QString &befehl, const QString &raum = {},
                                  const QString &text = {}) const;
    QByteArray BuildTwoRoomMessage(const QString &befehl, const QString &raum,
                                   const QString &raum2) const;
    QByteArray BuildAgentMessage(const QString &befehl, const QString &text = {}) const;

private:
    const Settings &m_settings;
    const LoginValues &m_login;
};

// For log lines: the values of the members PASS and TOKEN replaced by a fixed mask. Works on
// any text (a request, a reply, a log line around one, or garbage); everything but those values
// is returned unchanged.
inline constexpr QByteArrayView CredentialMask = "*****";
QByteArray MaskCredentials(const QByteArray &text);
QString MaskCredentials(const QString &text);
