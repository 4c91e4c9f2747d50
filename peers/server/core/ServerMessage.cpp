#include "peers/server/core/ServerMessage.h"

#include "common/MessageBuilder.h"
#include "common/MessageRecord.h"

#include <QJsonDocument>
#include <QRegularExpression>

QByteArray WriteServerMessage(const ServerMembers &members)
{
    MessageMembers wire;
    wire.reserve(members.size());
    for (const auto &[name, value] : members)
        wire.emplace_back(name.toUtf8(), value.toUtf8());
    return SerialiseMessage(wire);
}

QByteArray WriteAntwort(const QString &text)
{
    return WriteServerMessage({{QStringLiteral("ANTWORT"), text}});
}

std::optional<QJsonObject> ReadServerMessage(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString ServerMember(const QJsonObject &object, const QString &name)
{
    const QByteArray latin = name.toLatin1();
    return JsonMemberText(object, QLatin1String(latin));
}

QStringList SplitAddressList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}
