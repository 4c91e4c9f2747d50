#include "server/HostIdentity.h"

#include "platform/HostInfo.h"

namespace {
bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

QString trimmedOfBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString lowerAsciiLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

int fieldValue(const QString &field)
{
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    return ok ? value : 256;
}
} // namespace

QString ReadComputerName(const QProcessEnvironment &environment)
{
    return lowerAsciiLetters(HostInfo::computerName(environment));
}

QString ReadComputerName()
{
    return ReadComputerName(QProcessEnvironment::systemEnvironment());
}

QString ReadUserName(const QString &accountName, const QProcessEnvironment &environment)
{
    return HostInfo::userName(accountName, environment);
}

QString ReadUserName()
{
    return HostInfo::userName();
}

QString FindOwnAddressFor(const QString &serverAddress)
{
    return HostInfo::ownAddress(serverAddress);
}

QString FindOwnAddress()
{
    return FindOwnAddressFor(QString());
}

QString JoinIPv4Addresses(const QStringList &candidates)
{
    QStringList accepted;
    for (const QString &candidate : candidates) {
        const QString address = trimmedOfBlanksAndControls(candidate);
        int o1 = 0, o2 = 0, o3 = 0, o4 = 0;
        if (address.contains(u':') || !ParseIPv4(address, o1, o2, o3, o4))
            continue;
        accepted << address;
    }
    return accepted.join(u',');
}

QString ListIpconfigAddresses()
{
    return JoinIPv4Addresses(HostInfo::interfaceAddresses());
}

bool ParseIPv4(const QString &text, int &o1, int &o2, int &o3, int &o4)
{
    const QString t = trimmedOfBlanksAndControls(text);
    for (const QChar c : t) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return false;
    }
    if (t.count(u'.') != 3)
        return false;

    const QStringList fields = t.split(u'.');
    o1 = fieldValue(fields.at(0));
    o2 = fieldValue(fields.at(1));
    o3 = fieldValue(fields.at(2));
    o4 = fieldValue(fields.at(3));
    return o1 <= 255 && o2 <= 255 && o3 <= 255 && o4 <= 255;
}

QString DeriveServerAddress(const QString &myIP, const QString &fallback)
{
    int a = 0, b = 0, c = 0, d = 0;
    if (ParseIPv4(myIP, a, b, c, d)) {
        // Without a configured server the school's address plan is assumed: the server sits
        // at .1.1 of the block of sixteen networks the room belongs to.
        if (a == 10 && b >= 16)
            return QStringLiteral("10.%1.1.1").arg(b / 16 * 16);
        if (a == 172 && b == 16)
            return QStringLiteral("10.%1.1.1").arg(c / 16 * 16);
    }
    return fallback;
}
