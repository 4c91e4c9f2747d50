#include "platform/HostInfo.h"
#include "server/HostIdentity.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct ParseCase
{
    const char *name;
    QString text;
    bool accepted;
    std::array<int, 4> octets; // -1 = left untouched
};

class ParseIPv4Table : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIPv4Table, AcceptsOnlyDottedQuads)
{
    const ParseCase &c = GetParam();
    int o1 = -1, o2 = -1, o3 = -1, o4 = -1;
    EXPECT_EQ(ParseIPv4(c.text, o1, o2, o3, o4), c.accepted);
    EXPECT_EQ((std::array<int, 4>{o1, o2, o3, o4}), c.octets);
}

constexpr std::array<int, 4> untouched{-1, -1, -1, -1};

INSTANTIATE_TEST_SUITE_P(
    Table, ParseIPv4Table,
    ::testing::Values(
        ParseCase{"plain", u"192.168.1.20"_s, true, {192, 168, 1, 20}},
        ParseCase{"blanksAround", u"  192.168.1.20 \t"_s, true, {192, 168, 1, 20}},
        ParseCase{"controlsAround", u"\r\n10.0.0.1\x01"_s, true, {10, 0, 0, 1}},
        ParseCase{"leadingZeros", u"010.001.002.003"_s, true, {10, 1, 2, 3}},
        ParseCase{"limits", u"0.0.255.255"_s, true, {0, 0, 255, 255}},
        ParseCase{"threeFields", u"1.2.3"_s, false, untouched},
        ParseCase{"fourDots", u"1.2.3.4."_s, false, untouched},
        ParseCase{"emptyFieldIs256", u"1..2.3"_s, false, {1, 256, 2, 3}},
        ParseCase{"allEmpty", u"..."_s, false, {256, 256, 256, 256}},
        ParseCase{"above255", u"256.1.1.1"_s, false, {256, 1, 1, 1}},
        ParseCase{"beyond32Bit", u"1.2.3.99999999999"_s, false, {1, 2, 3, 256}},
        ParseCase{"largeButInt", u"1.2.3.4000"_s, false, {1, 2, 3, 4000}},
        ParseCase{"prefixLength", u"1.2.3.4/24"_s, false, untouched},
        ParseCase{"blankInside", u"1.2. 3.4"_s, false, untouched},
        ParseCase{"sign", u"1.2.3.-4"_s, false, untouched},
        ParseCase{"ipv6", u"fe80::1"_s, false, untouched},
        ParseCase{"nonAsciiDigit", u"1.2.3.\u0664"_s, false, untouched},
        ParseCase{"empty", QString(), false, untouched}),
    [](const auto &info) { return std::string(info.param.name); });

struct ServerAddressCase
{
    const char *name;
    QString myIP;
    QString expected;
};

class DeriveServerAddressTable : public ::testing::TestWithParam<ServerAddressCase> {};

const QString fallback = u"10.16.1.1"_s;

TEST_P(DeriveServerAddressTable, FollowsTheAddressPlan)
{
    EXPECT_EQ(DeriveServerAddress(GetParam().myIP, fallback), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeriveServerAddressTable,
    ::testing::Values(
        ServerAddressCase{"ten37", u"10.37.5.20"_s, u"10.32.1.1"_s},
        ServerAddressCase{"ten33", u"10.33.0.5"_s, u"10.32.1.1"_s},
        ServerAddressCase{"ten16Exactly", u"10.16.0.1"_s, u"10.16.1.1"_s},
        ServerAddressCase{"ten255", u"10.255.0.1"_s, u"10.240.1.1"_s},
        ServerAddressCase{"ten15", u"10.15.0.5"_s, fallback},
        ServerAddressCase{"ten5", u"10.5.1.2"_s, fallback},
        ServerAddressCase{"oneSevenTwo50", u"172.16.50.3"_s, u"10.48.1.1"_s},
        ServerAddressCase{"oneSevenTwo70", u"172.16.70.7"_s, u"10.64.1.1"_s},
        ServerAddressCase{"oneSevenTwoLowC", u"172.16.3.7"_s, u"10.0.1.1"_s},
        ServerAddressCase{"oneSevenTwo17", u"172.17.1.1"_s, fallback},
        ServerAddressCase{"homeNetwork", u"192.168.1.2"_s, fallback},
        ServerAddressCase{"notAnAddress", u"10.37.5"_s, fallback},
        ServerAddressCase{"octetTooLarge", u"10.37.5.256"_s, fallback},
        ServerAddressCase{"empty", QString(), fallback}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JoinIPv4Addresses, KeepsIPv4InOrderAndDropsTheRest)
{
    EXPECT_EQ(JoinIPv4Addresses({u"10.0.0.5"_s, u"fe80::1"_s, u" 192.168.2.7 "_s, u"10.0.0.5"_s,
                                 u"::ffff:1.2.3.4"_s, u"300.1.1.1"_s, u"Medienstatus"_s}),
              u"10.0.0.5,192.168.2.7,10.0.0.5"_s);
    EXPECT_EQ(JoinIPv4Addresses({}), QString());
    EXPECT_EQ(JoinIPv4Addresses({u"fe80::1"_s}), QString());
}

TEST(HostEnvironment, LooksUpNamesInAnyCase)
{
    QProcessEnvironment env;
    env.insert(u"ComputerName"_s, u"PC-R101"_s);
    env.insert(u"username"_s, u"Lehrer"_s);
    for (const QString &name : {u"COMPUTERNAME"_s, u"computername"_s, u"ComputerName"_s})
        EXPECT_EQ(HostInfo::environmentValue(env, name), u"PC-R101"_s) << name.toStdString();
    EXPECT_EQ(HostInfo::environmentValue(env, u"USERNAME"_s), u"Lehrer"_s);
    EXPECT_EQ(HostInfo::environmentValue(env, u"COMPUTER"_s), QString());

    // An exact match is preferred over one that differs only in case.
    env.insert(u"USERNAME"_s, u"exact"_s);
    EXPECT_EQ(HostInfo::environmentValue(env, u"USERNAME"_s), u"exact"_s);
}

TEST(HostEnvironment, ComputerNameLowersOnlyAsciiCapitals)
{
    QProcessEnvironment env;
    env.insert(u"COMPUTERNAME"_s, u"PC-R101-\u00c4\u00d6x"_s);
    EXPECT_EQ(ReadComputerName(env), u"pc-r101-\u00c4\u00d6x"_s);

    // Without the variable the host name stands in, with the same letter rule.
    QString expected = QSysInfo::machineHostName();
    for (QChar &c : expected) {
        if (c >= u'A' && c <= u'Z')
            c = c.toLower();
    }
    EXPECT_EQ(ReadComputerName(QProcessEnvironment()), expected);
}

struct UserNameCase
{
    const char *name;
    QString account;
    std::vector<std::pair<QString, QString>> variables;
    QString expected;
};

class UserNameTable : public ::testing::TestWithParam<UserNameCase> {};

TEST_P(UserNameTable, TheAccountDecidesTheEnvironmentOnlyStandsIn)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : GetParam().variables)
        env.insert(name, value);
    EXPECT_EQ(ReadUserName(GetParam().account, env), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserNameTable,
    ::testing::Values(
        // Anyone can set USERNAME to an administrator's name; the account is what counts.
        UserNameCase{"accountWinsOverUsername", u"schueler7"_s, {{u"USERNAME"_s, u"admin"_s}}, u"schueler7"_s},
        UserNameCase{"accountWithoutEnvironment", u"lehrer"_s, {}, u"lehrer"_s},
        UserNameCase{"namelessAccountTakesUsername", {}, {{u"USERNAME"_s, u"Lehrer"_s}, {u"USER"_s, u"u"_s}}, u"Lehrer"_s},
        UserNameCase{"namelessAccountTakesUser", {}, {{u"USER"_s, u"u"_s}, {u"LOGNAME"_s, u"l"_s}}, u"u"_s},
        UserNameCase{"emptyUsernameSkipped", {}, {{u"USERNAME"_s, {}}, {u"LOGNAME"_s, u"l"_s}}, u"l"_s},
        UserNameCase{"caseUnchanged", {}, {{u"UserName"_s, u"KursLeit"_s}}, u"KursLeit"_s},
        UserNameCase{"nothingAtAll", {}, {}, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HostEnvironment, UserNameIsTheAccountWhateverTheEnvironmentSays)
{
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const QString account = QString::fromLocal8Bit(entry->pw_name);
    const QByteArray before = qgetenv("USERNAME");
    qputenv("USERNAME", "not-" + QByteArray(entry->pw_name));
    const QString read = ReadUserName();
    if (before.isNull())
        qunsetenv("USERNAME");
    else
        qputenv("USERNAME", before);
    EXPECT_EQ(read, account);
}

struct OwnAddressCase
{
    const char *name;
    QString route;
    QList<HostInfo::InterfaceAddress> interfaces;
    QString expected;
};

class OwnAddressTable : public ::testing::TestWithParam<OwnAddressCase> {};

TEST_P(OwnAddressTable, PrefersTheRouteToTheServerThenARealInterface)
{
    EXPECT_EQ(HostInfo::chooseOwnAddress(GetParam().route, GetParam().interfaces), GetParam().expected);
}

const HostInfo::InterfaceAddress Lo{u"127.0.0.1"_s, true, true};
const HostInfo::InterfaceAddress Eth0{u"10.33.0.5"_s, true, false};
const HostInfo::InterfaceAddress Wlan0{u"172.16.70.7"_s, true, false};
const HostInfo::InterfaceAddress Eth1Down{u"10.48.0.9"_s, false, false};
// Debian writes 127.0.1.1 for the host name; an interface carrying such an address is no answer.
const HostInfo::InterfaceAddress OddLoopback{u"127.0.1.1"_s, true, false};

INSTANTIATE_TEST_SUITE_P(
    Table, OwnAddressTable,
    ::testing::Values(
        OwnAddressCase{"routeToTheServer", u"172.16.70.7"_s, {Lo, Eth0, Wlan0}, u"172.16.70.7"_s},
        OwnAddressCase{"noRouteFirstRealInterface", {}, {Lo, Eth1Down, Eth0, Wlan0}, u"10.33.0.5"_s},
        OwnAddressCase{"loopbackRouteIsPassedOver", u"127.0.0.1"_s, {Lo, Eth0}, u"10.33.0.5"_s},
        OwnAddressCase{"hostNameLoopbackIsPassedOver", {}, {Lo, OddLoopback, Wlan0}, u"172.16.70.7"_s},
        OwnAddressCase{"interfaceDownIsPassedOver", {}, {Lo, Eth1Down}, u"127.0.0.1"_s},
        OwnAddressCase{"onlyLoopbackLeft", u"127.0.0.1"_s, {Lo}, u"127.0.0.1"_s},
        OwnAddressCase{"nothingAtAll", {}, {}, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HostAddresses, RouteToLoopbackIsLoopbackAndNoAddressIsNoRoute)
{
    EXPECT_EQ(HostInfo::routeAddressTo(u"127.0.0.1"_s), u"127.0.0.1"_s);
    EXPECT_TRUE(HostInfo::routeAddressTo(u"schulserver"_s).isEmpty());
    EXPECT_TRUE(HostInfo::routeAddressTo(QString()).isEmpty());
}

TEST(HostAddresses, AreDottedIPv4OrEmpty)
{
    int o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    const QString own = FindOwnAddress();
    if (!own.isEmpty()) {
        EXPECT_TRUE(ParseIPv4(own, o1, o2, o3, o4)) << own.toStdString();
    }

    const QString listed = ListIpconfigAddresses();
    if (!listed.isEmpty()) {
        for (const QString &address : listed.split(u',')) {
            EXPECT_TRUE(ParseIPv4(address, o1, o2, o3, o4)) << address.toStdString();
            EXPECT_NE(o1, 127) << "loopback interfaces are left out";
        }
    }
}

} // namespace
