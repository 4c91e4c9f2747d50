#include "common/AgentRequestBuilder.h"

#include "common/MessageBuilder.h"
#include "common/ReversePairs.h"

QByteArray AgentRequestText(const QString &befehl, const QString &text, const QByteArray *agentPassword)
{
    MessageMembers members{{"BEFEHL", befehl.toUtf8()}};
    if (!text.isEmpty())
        members.emplace_back("TEXT", text.toUtf8());
    if (agentPassword)
        members.emplace_back("PASS", ReversePairs(*agentPassword));
    return SerialiseMessage(members);
}
