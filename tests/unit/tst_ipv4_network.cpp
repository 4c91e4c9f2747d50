// Network lists of the peers' configurations and the broadcast addresses Wake-on-LAN sends to.
#include "common/Ipv4Network.h"

#include <gtest/gtest.h>

namespace {

struct NetworkCase
{
    const char *item;
    BareAddress bare;
    const char *address; // "" : no network
    int prefix;
};

class Ipv4NetworkItems : public ::testing::TestWithParam<NetworkCase>
{
};

TEST_P(Ipv4NetworkItems, AreReadOrRefused)
{
    const NetworkCase &c = GetParam();
    const std::optional<Ipv4Network> network = ParseIpv4Network(QString::fromLatin1(c.item), c.bare);
    if (QLatin1String(c.address).isEmpty()) {
        EXPECT_FALSE(network) << c.item;
        return;
    }
    ASSERT_TRUE(network) << c.item;
    EXPECT_EQ(network->first, QHostAddress(QString::fromLatin1(c.address))) << c.item;
    EXPECT_EQ(network->second, c.prefix) << c.item;
}

using enum BareAddress;

INSTANTIATE_TEST_SUITE_P(
    Table, Ipv4NetworkItems,
    ::testing::Values(NetworkCase{"10.1.0.0/16", AsHost, "10.1.0.0", 16}, NetworkCase{"10.1.2.3/16", Refused, "10.1.0.0", 16},
                      NetworkCase{"192.168.5.7", AsHost, "192.168.5.7", 32}, NetworkCase{"192.168.5.7", Refused, "", 0},
                      NetworkCase{"0.0.0.0/0", AsHost, "0.0.0.0", 0}, NetworkCase{"10.0.0.0/33", AsHost, "", 0},
                      NetworkCase{"10.0.0.0/-1", AsHost, "", 0}, NetworkCase{"fd00::/8", AsHost, "", 0},
                      NetworkCase{"schule.example", AsHost, "", 0}, NetworkCase{"", AsHost, "", 0},
                      NetworkCase{"10.0.0.256", AsHost, "", 0}));

TEST(Ipv4Broadcast, SetsEveryHostBitOfTheNetwork)
{
    struct Case
    {
        const char *address;
        int prefix;
        const char *broadcast;
    };
    const Case cases[] = {{"10.1.1.7", 24, "10.1.1.255"}, {"10.1.1.7", 16, "10.1.255.255"}, {"172.16.70.7", 12, "172.31.255.255"},
                          {"10.1.1.6", 31, "10.1.1.7"},  {"10.1.1.7", 32, "10.1.1.7"},   {"10.1.1.7", 0, "255.255.255.255"},
                          {"10.1.1.7", 40, "10.1.1.7"},  {"10.1.1.7", -3, "255.255.255.255"}};
    for (const Case &c : cases)
        EXPECT_EQ(Ipv4Broadcast(QHostAddress(QString::fromLatin1(c.address)), c.prefix), QHostAddress(QString::fromLatin1(c.broadcast)))
            << c.address << "/" << c.prefix;
}

} // namespace
