#include "common/MessageRecord.h"

#include "common/TextTrim.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// Peers send numbers now and then where a text is expected; integral ones must read exactly
// as they were written ("5", not "5.0" or "5e+00").
QString numberText(double value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    if (std::trunc(value) == value && std::fabs(value) < exactLimit)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool fitsInt(double value)
{
    return std::isfinite(value) && value >= std::numeric_limits<int>::min()
        && value <= std::numeric_limits<int>::max();
}

// Decimal digits with an optional sign, nothing else (no blanks, no hex, no exponent).
int decimalInteger(const QString &text)
{
    qsizetype digitsStart = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        digitsStart = 1;
    if (digitsStart == text.size())
        return 0;
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

myTJSONData::myTJSONData(const QByteArray &text)
{
    const QByteArray trimmed = TrimBlanksAndControls(text);
    if (trimmed.size() < 2 || !trimmed.startsWith('{') || !trimmed.endsWith('}'))
        return;

    // Two objects in one text count as garbage after the first and are refused as a whole.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    if (object.isEmpty())
        return;
    Root = object;
    Valid = true;
}

QString myTJSONData::textMember(QLatin1String name) const
{
    return JsonMemberText(Root, name);
}

QString JsonMemberText(const QJsonObject &object, QLatin1String name)
{
    const QJsonValue value = object.value(name);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

int myTJSONData::integerMember(QLatin1String name) const
{
    const QJsonValue value = Root.value(name);
    if (value.isString())
        return decimalInteger(value.toString());
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        return fitsInt(number) ? static_cast<int>(number) : 0;
    }
    return 0;
}

QString myTJSONData::GetBenutzer() const
{
    return textMember(QLatin1String("BENUTZER"));
}

QString myTJSONData::GetReg() const
{
    QString reg = textMember(QLatin1String("REG"));
    for (QChar &c : reg) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return reg;
}

int myTJSONData::GetDatei() const
{
    return integerMember(QLatin1String("DATEI"));
}

QString myTJSONData::GetAntwort() const
{
    return textMember(QLatin1String("ANTWORT"));
}

QString myTJSONData::GetToken() const
{
    return textMember(QLatin1String("TOKEN"));
}

int myTJSONData::GetTokenTime() const
{
    return integerMember(QLatin1String("TOKENTIME"));
}

bool myTJSONData::RefusesPassword() const
{
    return Valid && textMember(QLatin1String("FEHLER")) == u"PASS";
}
