#include "base/Settings.h"
#include "platform/NetworkBroadcast.h"
#include "room/MacAddress.h"
#include "common/MagicPacket.h"
#include "room/WakeTarget.h"

#include <gtest/gtest.h>

namespace {
struct MacCase
{
    const char *text;
    bool valid;
};

class IsValidMacTable : public ::testing::TestWithParam<MacCase> {};

TEST_P(IsValidMacTable, CountsSeparatorsAndHexDigits)
{
    const MacCase &c = GetParam();
    EXPECT_EQ(IsValidMac(QString::fromUtf8(c.text)), c.valid) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Mac, IsValidMacTable,
    ::testing::Values(MacCase{"00:1a:2b:3c:4d:5e", true},
                      MacCase{"00-1A-2B-3C-4D-5E", true},
                      MacCase{"001a2b3c4d5e", true},
                      MacCase{"  00:1A:2B:3C:4D:5E \t\r\n", true},  // upper case with blanks around
                      MacCase{"001a.2b3c.4d5e", true},              // dots are not counted
                      MacCase{"00:1a-2b:3c-4d:5e", true},           // mixed separators count together
                      MacCase{"00:1a:2b:3c:4d", false},             // five groups, 10 hex digits
                      MacCase{"00:1a:2b:3c:4d:5g", false},          // g is no hex digit: 11
                      MacCase{"00:1a:2b:3c4d:5e", false},           // 4 separators
                      MacCase{"00::1a:2b:3c:4d:5e", false},         // 6 separators
                      MacCase{"001a2b3c4d5e6f", false},             // 14 hex digits
                      MacCase{"", false},
                      MacCase{"   ", false},
                      MacCase{"00:1a:2b:3c:4d:5e:", false},
                      MacCase{"ÄÖ:1a:2b:3c:4d:5e:ff", false},       // only ASCII letters are lowered
                      MacCase{"00 1a 2b 3c 4d 5e", true}));         // inner blanks are ignored

TEST(MacBytes, TheTwelveHexDigitsOfAValidMacInOrder)
{
    const QByteArray bytes = QByteArray::fromHex("001a2b3c4d5e");
    for (const char *text : {"00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E", " 001a.2b3c.4d5e ", "00 1a 2b 3c 4d 5e"})
        EXPECT_EQ(MacBytes(QString::fromUtf8(text)), bytes) << text;
    for (const char *text : {"00:1a:2b:3c:4d", "", "00:1a:2b:3c:4d:5g", "$(reboot)"})
        EXPECT_FALSE(MacBytes(QString::fromUtf8(text)).has_value()) << text;
}

TEST(MagicPacket, SixTimesFfThenTheMacSixteenTimes)
{
    const QByteArray mac = QByteArray::fromHex("001a2b3c4d5e");
    const QByteArray packet = buildMagicPacket(mac);
    ASSERT_EQ(packet.size(), 102);
    EXPECT_EQ(packet.left(6), QByteArray(6, char(0xFF)));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(packet.mid(6 + 6 * i, 6), mac) << i;
}

TEST(BroadcastAddressFor, TheBroadcastOfTheNetworkThatHoldsThePc)
{
    const QList<LocalNetwork> networks{{QHostAddress("127.0.0.1"), 8},
                                       {QHostAddress("10.16.0.5"), 16},
                                       {QHostAddress("10.16.3.5"), 24},
                                       {QHostAddress("192.168.7.1"), 31}};
    struct Case
    {
        const char *pc;
        const char *broadcast;
    };
    const Case cases[] = {
        {"10.16.3.77", "10.16.3.255"},       // the more specific of two networks
        {"10.16.9.2", "10.16.255.255"},
        {"127.42.1.1", "127.255.255.255"},
        {"172.20.1.1", "255.255.255.255"},   // behind a router: the limited broadcast
        {"192.168.7.0", "255.255.255.255"},  // a point-to-point link has no broadcast
        {"", "255.255.255.255"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BroadcastAddressFor(QHostAddress(QString::fromLatin1(c.pc)), networks),
                  QHostAddress(QString::fromLatin1(c.broadcast)))
            << c.pc;
}

TEST(WakeTargetFor, WolZielWhenSetElseTheBroadcastAndPortNineUnlessConfigured)
{
    Settings settings;
    settings.ServerIP = settings.TestScreenIP = QStringLiteral("127.0.0.1");
    const QList<LocalNetwork> networks{{QHostAddress("10.16.3.5"), 24}};
    EXPECT_EQ(WakeTargetFor(settings, QStringLiteral("10.16.3.20"), networks)->text(), QStringLiteral("10.16.3.255:9"));
    settings.WOLZiel = QStringLiteral(" 127.0.0.1 ");
    settings.WOLPort = 40009;
    EXPECT_EQ(WakeTargetFor(settings, QStringLiteral("10.16.3.20"), networks)->text(), QStringLiteral("127.0.0.1:40009"));
    for (const int port : {0, -1, 65536})
    {
        settings.WOLPort = port;
        EXPECT_EQ(WakePort(settings), 9) << port;
    }
    for (const char *target : {"10.0.0.300", "::1", "server"})
    {
        settings.WOLZiel = QString::fromLatin1(target);
        EXPECT_FALSE(WakeTargetFor(settings, QStringLiteral("10.16.3.20"), networks).has_value()) << target;
    }
}
} // namespace
