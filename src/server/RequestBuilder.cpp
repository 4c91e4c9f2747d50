#include "server/RequestBuilder.h"

#include "base/LoginValues.h"
#include "base/Settings.h"
#include "common/MessageBuilder.h"

namespace {

void addWhenGiven(MessageMembers &members, const char *name, const QString &value)
{
    if (!value.isEmpty())
        members.emplace_back(name, value.toUtf8());
}
} // namespace

RequestBuilder::RequestBuilder(const Settings &settings, const LoginValues &login)
    : m_settings(settings), m_login(login)
{
}

QByteArray RequestBuilder::BuildServerMessage(const QString &befehl, const QString &raum,
                                              const QString &text) const
{
    MessageMembers members{{"BEFEHL", befehl.toUtf8()}};
    addWhenGiven(members, "RAUM", raum);
    addWhenGiven(members, "TEXT", text);
    // The class-room list is asked for before anyone has logged in, so it carries no credentials.
    if (befehl != QStringLiteral("GCLR")) {
        members.emplace_back("BENUTZER", m_login.SessionUser.toUtf8());
        if (m_settings.UseAuth == 3 && !m_login.SessionToken.isEmpty())
            members.emplace_back("TOKEN", m_login.SessionToken.toUtf8());
        else
            members.emplace_back("PASS", m_login.SessionPassword.toUtf8());
    }
    return SerialiseMessage(members);
}

QByteArray RequestBuilder::BuildTwoRoomMessage(const QString &befehl, const QString &raum,
                                               const QString &raum2) const
{
    // The lock toggles always authenticate with the password, also in token mode.
    MessageMembers members{{"BEFEHL", befehl.toUtf8()}};
    addWhenGiven(members, "RAUM", raum);
    addWhenGiven(members, "RAUM2", raum2);
    members.emplace_back("BENUTZER", m_login.SessionUser.toUtf8());
    members.emplace_back("PASS", m_login.SessionPassword.toUtf8());
    return SerialiseMessage(members);
}

QByteArray RequestBuilder::BuildAgentMessage(const QString &befehl, const QString &text) const
{
    return AgentRequestText(befehl, text, m_settings.ZeigWartUseAuth ? &m_login.ZWPasswort : nullptr);
}
