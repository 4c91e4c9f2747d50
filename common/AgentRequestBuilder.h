#pragma once

#include <QByteArray>
#include <QString>

// The text of one agent request with the credentials of the sender, without its carriage return.
// An agent exchange asks for its follow-up requests (STARTE, ENDE) through this, so it needs to know
// nothing of where the password comes from.
class AgentRequestBuilder
{
public:
    virtual QByteArray BuildAgentMessage(const QString &befehl, const QString &text) const = 0;

protected:
    ~AgentRequestBuilder() = default;
};

// The agent request as every sender writes it: BEFEHL, TEXT when given, PASS (the agent password
// with its pairs reversed) when the agents check one.
QByteArray AgentRequestText(const QString &befehl, const QString &text, const QByteArray *agentPassword);
