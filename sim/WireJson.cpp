#include "WireJson.h"

#include "common/SplitList.h"
#include "peers/server/core/ServerMessage.h"

namespace sim {

QByteArray writeMessage(const Members &members)
{
    return WriteServerMessage(members);
}

std::optional<QJsonObject> readMessage(const QByteArray &text)
{
    return ReadServerMessage(text);
}

QString memberText(const QJsonObject &object, const QString &name)
{
    return ServerMember(object, name);
}

QString commaText(const QStringList &items)
{
    return JoinCommaText(items);
}

QStringList splitAddresses(const QString &text)
{
    return SplitAddressList(text);
}

QByteArray breakJson(const QByteArray &text)
{
    QByteArray broken = text;
    const qsizetype colon = broken.indexOf(" : ");
    if (colon >= 0)
        broken.replace(colon, 3, " ");
    else
        broken.insert(broken.size() > 1 ? 1 : 0, ",");
    return broken;
}

} // namespace sim
