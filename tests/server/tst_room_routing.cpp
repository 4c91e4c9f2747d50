// Which interfaces carry which rooms, read from the kernel's routing table as /proc lists it,
// and nftables' complaints made readable for the journal.
#include "ServerTestRooms.h"

#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/RoomRouting.h"

namespace {

// As /proc/net/route lists them on a little-endian machine: the default route by eth0,
// 10.1.1.0/24 on r101, 10.1.0.0/16 on flat (two rooms and a staff section share it).
constexpr const char *Ipv4Routes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t0164A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "r101\t0001010A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
    "flat\t0000010A\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
    "dead\t0000090A\t00000000\t0201\t0\t0\t0\t0000FFFF\t0\t0\t0\n";

// Each line holds the destination, its prefix length in hex, the source and its length, the next
// hop, four hex fields of which the last is the flags, and the interface. Hex matters for the
// length: 40 is /64 and 80 is /128. The loopback line at the end is there to be left out.
constexpr const char *Ipv6Routes =
    "fd010001000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 00000000 00000001     r101\n"
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 00000100 00000001 00000000 00000001     r101\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 20010db8000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n"
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 00000000000000000000000000000000 00000000 00000001 00000000 80200001       lo\n";

// A literal that does not parse gives a null address with length -1, so a typing error here shows
// up as an unequal list.
Subnet net(const char *text)
{
    return QHostAddress::parseSubnet(QString::fromLatin1(text));
}

// Besides the number formats this pins what is dropped: "dead" carries the reject flag 0x0200 and
// "lo" is the host's own address, and neither may come back as a way to a room.
TEST(RoomRouting, ReadsTheKernelsRoutesOfBothFamilies)
{
    const QList<KernelRoute> routes = ParseIpv4Routes(Ipv4Routes) + ParseIpv6Routes(Ipv6Routes);
    const QList<KernelRoute> expected{{net("0.0.0.0/0"), QStringLiteral("eth0")},
                                      {net("10.1.1.0/24"), QStringLiteral("r101")},
                                      {net("10.1.0.0/16"), QStringLiteral("flat")},
                                      {net("fd01:1::/64"), QStringLiteral("r101")},
                                      {net("fe80::/64"), QStringLiteral("r101")},
                                      {net("::/0"), QStringLiteral("eth0")}};
    EXPECT_EQ(routes, expected);
}

TEST(RoomRouting, FindsEachRoomsInterfaceAndWhatMayEnterIt)
{
    // Each section stands for one outcome: R101 has its own interface, A1, A2 and Verwaltung share
    // one, Nirgends has no route of its own, and VLAN names its interface instead of relying on a
    // route.
    const Result<RoomsReading> reading = ReadRoomsText("[R101]\nLehrer = 10.1.9.100\nNetz = 10.1.1.0/24 fd01:1::/64\n"
                                               "[A1]\nNetz = 10.1.20.0/24\n[A2]\nNetz = 10.1.21.0/24\n"
                                               "[Verwaltung]\nComputerraum = nein\nNetz = 10.1.200.0/24\n"
                                               "[Nirgends]\nNetz = 10.77.0.0/24\n"
                                               "[VLAN]\nNetz = 10.50.0.0/24\nSchnittstelle = eth1.50\n");
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    const RoomPaths paths = FindRoomPaths(reading->rooms, ParseIpv4Routes(Ipv4Routes) + ParseIpv6Routes(Ipv6Routes));

    EXPECT_EQ(paths.roomInterfaces, (QStringList{QStringLiteral("eth1.50"), QStringLiteral("flat"), QStringLiteral("r101")}));
    // r101 carries R101 alone, so its switches take all that enters it; flat is shared.
    EXPECT_EQ(paths.ownInterfaces.value(QStringLiteral("R101")), QStringList{QStringLiteral("r101")});
    EXPECT_EQ(paths.ownInterfaces.value(QStringLiteral("VLAN")), QStringList{QStringLiteral("eth1.50")});
    EXPECT_TRUE(paths.ownInterfaces.value(QStringLiteral("A1")).isEmpty());
    EXPECT_EQ(paths.unrouted, QStringList{QStringLiteral("Nirgends")});
    // Networks come first, in the order of the rooms file, and single consoles follow as /32. The
    // link-local route on r101 adds nothing, as no room names that network.
    const QList<CarriedSource> carried{{QStringLiteral("r101"), net("10.1.1.0/24")},
                                       {QStringLiteral("r101"), net("fd01:1::/64")},
                                       {QStringLiteral("flat"), net("10.1.20.0/24")},
                                       {QStringLiteral("flat"), net("10.1.21.0/24")},
                                       {QStringLiteral("flat"), net("10.1.200.0/24")},
                                       {QStringLiteral("eth1.50"), net("10.50.0.0/24")},
                                       // R101's console stands on the flat network, outside every room
                                       {QStringLiteral("flat"), net("10.1.9.100/32")}};
    EXPECT_EQ(paths.carried, carried);
}

TEST(RoomRouting, NoSourceCheckWhereTheWayOutEntersToo)
{
    // A server with one interface: the rooms and the internet's answers share it.
    const Result<RoomsReading> reading = ReadRoomsText("[R1]\nNetz = 192.168.100.0/24\n");
    // The room does have a route narrower than the default one, but both leave by eth0. That
    // sharing is what takes the interface out of the room interfaces, and the room then counts as
    // unrouted.
    const QList<KernelRoute> routes{{net("0.0.0.0/0"), QStringLiteral("eth0")}, {net("192.168.100.0/24"), QStringLiteral("eth0")}};
    const RoomPaths paths = FindRoomPaths(reading->rooms, routes);
    EXPECT_TRUE(paths.roomInterfaces.isEmpty());
    EXPECT_TRUE(paths.carried.isEmpty());
    EXPECT_EQ(paths.sharedWithUplink, QStringList{QStringLiteral("eth0")});
    EXPECT_EQ(paths.unrouted, QStringList{QStringLiteral("R1")});
}

TEST(NftErrors, OneReadableLinePerComplaint)
{
    // Two shapes of complaint: one followed by the statement it is about and a line of carets, and
    // one from netlink that stands alone.
    const QString text = QStringLiteral("Error: No such file or directory; did you mean table 'minipt' in family inet?\n"
                                        "flush set inet minipt internet_off_v4\n"
                                        "                  ^^^^^^\n"
                                        "netlink: Error: Could not process rule: Device or resource busy\n");
    // The statement is joined to its complaint in brackets and the caret line is dropped, since it
    // means nothing once the text above it has moved. A complaint without a statement stays as it
    // is.
    EXPECT_EQ(ReadableNftErrors(text),
              (QStringList{QStringLiteral("Error: No such file or directory; did you mean table 'minipt' in family inet? "
                                          "(bei: flush set inet minipt internet_off_v4)"),
                           QStringLiteral("netlink: Error: Could not process rule: Device or resource busy")}));
}

} // namespace
