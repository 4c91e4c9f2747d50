#include "WireJson.h"

#include "common/MessageBuilder.h"
#include "common/MessageRecord.h"
#include "common/SplitList.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

namespace sim {

QByteArray writeMessage(const Members &members)
{
    MessageMembers wire;
    wire.reserve(members.size());
    for (const auto &[name, value] : members)
        wire.emplace_back(name.toUtf8(), value.toUtf8());
    return SerialiseMessage(wire);
}

std::optional<QJsonObject> readMessage(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString memberText(const QJsonObject &object, const QString &name)
{
    const QByteArray latin = name.toLatin1();
    return JsonMemberText(object, QLatin1String(latin));
}

QString commaText(const QStringList &items)
{
    return JoinCommaText(items);
}

QStringList splitAddresses(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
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
