#pragma once

#include "common/AgentLimits.h"
#include "common/AgentRequestBuilder.h"
#include "common/LogSink.h"
#include "peers/server/core/ServerBackends.h"
#include "peers/server/core/ServerJournal.h"

// How the daemon talks to the agents. The server sits beside the rooms, not in them: a little
// more time than a console gives.
inline AgentLimits ServerAgentLimits(quint16 agentPort)
{
    AgentLimits limits;
    limits.port = agentPort;
    limits.connectMs = 500;
    limits.replyMs = 1000;
    return limits;
}

// The daemon's agent requests carry the agent password it serves to the consoles.
class AgentRequests : public AgentRequestBuilder
{
public:
    explicit AgentRequests(const ServerSecrets &secrets)
        : m_secrets(secrets)
    {
    }
    QByteArray BuildAgentMessage(const QString &befehl, const QString &text) const override
    {
        const std::optional<QString> password = m_secrets.agentPassword();
        const QByteArray bytes = password ? password->toUtf8() : QByteArray();
        return AgentRequestText(befehl, text, password ? &bytes : nullptr);
    }

private:
    const ServerSecrets &m_secrets;
};

// What the agent exchanges have to say goes to the journal, or nowhere for the polls, whose
// every switched-off PC would otherwise fill it.
class JournalSink : public LogSink
{
public:
    explicit JournalSink(const ServerJournal *journal)
        : m_journal(journal)
    {
    }
    void WriteLog(const QString &text) override
    {
        if (!m_journal)
            return;
        // An exchange that fails says so for each PC and attempt; the same words repeat. Its
        // other lines tell the course of a relay.
        if (text.startsWith(QLatin1String("FEHLER")))
            m_journal->limited(JournalPriority::Warning, text, text);
        else
            m_journal->note(text);
    }

private:
    const ServerJournal *m_journal;
};
