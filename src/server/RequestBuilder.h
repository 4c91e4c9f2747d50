#pragma once

#include "common/AgentRequestBuilder.h"

#include <QByteArray>
#include <QString>

struct Settings;
struct LoginValues;

// Turns a command and its arguments into the text of one request, with the credentials of the
// current login. An empty argument is not sent.
class RequestBuilder : public AgentRequestBuilder
{
public:
    RequestBuilder(const Settings &settings, const LoginValues &login);

    QByteArray BuildServerMessage(const QString &befehl, const QString &raum = {},
                                  const QString &text = {}) const;
    QByteArray BuildTwoRoomMessage(const QString &befehl, const QString &raum,
                                   const QString &raum2) const;
    QByteArray BuildAgentMessage(const QString &befehl, const QString &text = {}) const override;

private:
    const Settings &m_settings;
    const LoginValues &m_login;
};
