#include "WireJson.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

namespace sim {
namespace {

QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QByteArray writeMessage(const Members &members)
{
    QByteArray out = "{ ";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += '"' + escaped(members[i].first) + "\" : \"" + escaped(members[i].second) + '"';
    }
    out += " }";
    return out;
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
    const QJsonValue value = object.value(name);
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString commaText(const QStringList &items)
{
    QStringList written;
    for (const QString &item : items) {
        bool quote = false;
        for (QChar c : item) {
            if (c.unicode() <= 32 || c == u',' || c == u'"')
                quote = true;
        }
        if (quote) {
            QString inner = item;
            inner.replace(u'"', QStringLiteral("\"\""));
            written << u'"' + inner + u'"';
        } else {
            written << item;
        }
    }
    return written.join(u',');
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
