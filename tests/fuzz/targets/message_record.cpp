// A received message as the console reads it: making and reading a record never fails, an
// invalid one reads as empty, and what a valid one says survives being written out again.
#include "FuzzCheck.h"
#include "FuzzTargets.h"
#include "common/MessageRecord.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

const char *const Members[] = {"BENUTZER", "REG", "DATEI", "ANTWORT", "TOKEN", "TOKENTIME"};

void checkMemberTexts(const QJsonObject &root, const QByteArray &input)
{
    for (const char *name : Members) {
        const QLatin1String key(name);
        const QJsonValue value = root.value(key);
        const QString text = JsonMemberText(root, key);
        switch (value.type()) {
        case QJsonValue::String:
            FUZZ_CHECK(text == value.toString(), input);
            break;
        case QJsonValue::Bool:
            FUZZ_CHECK(text == (value.toBool() ? QStringLiteral("true") : QStringLiteral("false")), input);
            break;
        case QJsonValue::Double: {
            // A number reads back as the same number; an integral one without fraction or exponent.
            bool ok = false;
            const double back = text.toDouble(&ok);
            FUZZ_CHECK(ok && back == value.toDouble(), input);
            const double number = value.toDouble();
            if (std::trunc(number) == number && std::fabs(number) < 1e15)
                FUZZ_CHECK(!text.contains(u'.') && !text.contains(u'e'), text);
            break;
        }
        default:
            FUZZ_CHECK(text.isEmpty(), input);
        }
    }
}

} // namespace

int fuzz::message_record(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const myTJSONData record(input);

    if (!record.Valid) {
        FUZZ_CHECK(record.Root.isEmpty(), input);
        FUZZ_CHECK(record.GetBenutzer().isEmpty() && record.GetReg().isEmpty(), input);
        FUZZ_CHECK(record.GetDatei() == 0 && record.GetTokenTime() == 0, input);
        return 0;
    }
    FUZZ_CHECK(!record.Root.isEmpty(), input);

    const QString reg = record.GetReg();
    for (const QChar c : reg)
        FUZZ_CHECK(c < u'A' || c > u'Z', reg);
    FUZZ_CHECK(reg.size() == JsonMemberText(record.Root, QLatin1String("REG")).size(), reg);

    // DATEI written as decimal digits reads as exactly that number when it fits.
    const QJsonValue datei = record.Root.value(QLatin1String("DATEI"));
    if (datei.isString()) {
        const QString text = datei.toString();
        bool ok = false;
        const int expected = text.toInt(&ok, 10);
        const bool plainDigits = !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (plainDigits && ok)
            FUZZ_CHECK(record.GetDatei() == expected, text);
        if (!ok)
            FUZZ_CHECK(record.GetDatei() == 0, text);
    }
    checkMemberTexts(record.Root, input);

    // Written out and read again, a valid record says the same. (The objects as a whole are not
    // compared: Qt sorts keys holding half a surrogate pair by how they were escaped, so the
    // re-read object can miss such a key; no member the console reads has a name like that.)
    const QByteArray again = QJsonDocument(record.Root).toJson(QJsonDocument::Compact);
    const myTJSONData reread(again);
    FUZZ_CHECK(reread.Valid, again);
    for (const char *name : Members)
        FUZZ_CHECK(JsonMemberText(reread.Root, QLatin1String(name)) == JsonMemberText(record.Root, QLatin1String(name)),
                   again);
    return 0;
}
