// rooms.conf as administrators write it, and as they get it wrong: every broken value is named,
// so the daemon can refuse to start instead of switching a room it half understood.
#include "ServerTestRooms.h"

#include "peers/server/core/ServerConfig.h"

namespace {

TEST(RoomsConfig, ReadsTheRoomsAsWritten)
{
    const RoomsReading reading = ReadRoomsText(SchoolRooms);
    ASSERT_TRUE(reading.problems.isEmpty()) << reading.problems.join(u'\n').toStdString();
    ASSERT_EQ(reading.rooms.size(), 3);
    const RoomConfig &r101 = reading.rooms[0];
    EXPECT_EQ(r101.name, u"R101");
    EXPECT_TRUE(r101.computerRoom);
    EXPECT_EQ(r101.consoles, QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.1.100"))});
    ASSERT_EQ(r101.pcs.size(), 2);
    EXPECT_EQ(r101.pcs[1], (PcEntry{QStringLiteral("r101-pc02"), QStringLiteral("10.1.1.2"), QStringLiteral("00:11:22:33:44:02")}));
    ASSERT_EQ(r101.networks.size(), 1);
    EXPECT_EQ(r101.networks[0].second, 24);
    EXPECT_EQ(r101.printers, QStringList{QStringLiteral("r101-laser")});
    EXPECT_EQ(r101.resetMinutes, 3);
    EXPECT_EQ(r101.defaults, (SwitchStates{true, true, false}));
    EXPECT_EQ(reading.rooms[1].defaults, SwitchStates{});
    EXPECT_EQ(reading.rooms[1].resetMinutes, 0);
    EXPECT_FALSE(reading.rooms[2].computerRoom);
}

struct FileCase
{
    const char *name;
    const char *text;
    const char *problem; // "" for a good file
};

void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

class RoomsFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RoomsFiles, AreTakenOrRefusedWithTheReason)
{
    const FileCase &c = GetParam();
    const RoomsReading reading = ReadRoomsText(c.text);
    const QString problems = reading.problems.join(u'\n');
    if (!*c.problem)
        EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
    else
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem))) << problems.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomsFiles,
    ::testing::Values(
        FileCase{"empty_file_is_a_school_without_rooms", "", ""},
        FileCase{"room_with_nothing_but_a_name", "[Aula]\n", ""},
        FileCase{"keys_in_other_case_and_tabs", "[R1]\npcs =\tpc1,10.0.0.1,00-11-22-33-44-55\nNETZ=10.0.0.0/24\n", ""},
        FileCase{"pc_without_mac", "[R1]\nPCs = pc1,10.0.0.1,\n", ""},
        FileCase{"umlaut_in_room_name", "[Physik-Raum_Ü1]\n", ""},
        FileCase{"unknown_key", "[R1]\nDrucker2 = x\n", "[R1] Drucker2: no such key"},
        FileCase{"pc_with_two_fields", "[R1]\nPCs = pc1,10.0.0.1\n", "is not name,address,MAC"},
        FileCase{"pc_address_out_of_range", "[R1]\nPCs = pc1,10.0.0.256,00:11:22:33:44:55\n", "10.0.0.256 is no IPv4 address"},
        FileCase{"pc_address_with_leading_zero", "[R1]\nPCs = pc1,10.0.0.01,00:11:22:33:44:55\n", "10.0.0.01 is no IPv4 address"},
        FileCase{"pc_mac_too_short", "[R1]\nPCs = pc1,10.0.0.1,00:11:22:33:44\n", "is no MAC address"},
        FileCase{"pc_name_with_quote", "[R1]\nPCs = p\"c1,10.0.0.1,00:11:22:33:44:55\n", "is no PC name"},
        FileCase{"console_host_name", "[R1]\nLehrer = lehrer-pc\n", "Lehrer: lehrer-pc is no IPv4 address"},
        FileCase{"network_without_prefix", "[R1]\nNetz = 10.0.0.0\n", "Netz: 10.0.0.0 is no IPv4 network"},
        FileCase{"network_of_everything", "[R1]\nNetz = 0.0.0.0/0\n", "would be every address"},
        FileCase{"ipv6_network", "[R1]\nNetz = fd00::/64\n", "is no IPv4 network"},
        FileCase{"queue_with_slash", "[R1]\nDrucker = ../etc\n", "is no printer queue name"},
        FileCase{"queue_with_shell_text", "[R1]\nDrucker = a;rm\n", "is no printer queue name"},
        FileCase{"reset_negative", "[R1]\nReset = -1\n", "Reset=-1: not between 0 and 1440"},
        FileCase{"reset_a_day_and_more", "[R1]\nReset = 1441\n", "not between 0 and 1440"},
        FileCase{"reset_words", "[R1]\nReset = lang\n", "not between"},
        FileCase{"defaults_two_only", "[R1]\nStandard = on,off\n", "not three of on/off"},
        FileCase{"defaults_yes", "[R1]\nStandard = on,vielleicht,off\n", "not three of on/off"},
        FileCase{"room_name_with_comma", "[R1,R2]\n", "the room name may hold"},
        FileCase{"room_named_twice", "[R1]\n[r1]\n", "[r1] named twice"},
        FileCase{"pc_in_two_rooms", "[R1]\nPCs = a,10.0.0.1,\n[R2]\nPCs = b,10.0.0.1,\n", "PC 10.0.0.1 is in [R1] already"},
        FileCase{"networks_overlap_across_rooms", "[R1]\nNetz = 10.1.0.0/16\n[R2]\nNetz = 10.1.2.0/24\n", "overlaps 10.1.0.0/16 of [R1]"},
        FileCase{"networks_overlap_in_one_room", "[R1]\nNetz = 10.1.2.0/24 10.1.2.128/25\n", "overlaps"},
        FileCase{"wlan_group", "[WLAN Oberstufe]\nNetz = 10.40.0.0/22\nStandard = aus\nReset = 30\n", ""},
        FileCase{"wlan_group_without_networks", "[WLAN Oberstufe]\nStandard = an\n", "a WLAN group needs its networks"},
        FileCase{"wlan_group_name_with_a_blank", "[WLAN Ober stufe]\nNetz = 10.40.0.0/22\n", "the group name may hold"},
        FileCase{"wlan_group_with_a_room_key", "[WLAN Oberstufe]\nNetz = 10.40.0.0/22\nPCs = a,10.40.0.1,\n", "PCs: no such key"},
        FileCase{"wlan_groups_overlap", "[WLAN A]\nNetz = 10.40.0.0/22\n[WLAN B]\nNetz = 10.40.1.0/24\n", "overlaps"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoomsConfig, AWlanSectionIsAGroupNotARoom)
{
    const RoomsReading reading = ReadRoomsText("[R101]\nNetz = 10.1.1.0/24\n[WLAN Oberstufe]\nNetz = 10.40.0.0/22 10.41.0.0/24\nStandard = aus\nReset = 30\n");
    ASSERT_TRUE(reading.problems.isEmpty()) << reading.problems.join(u'\n').toStdString();
    ASSERT_EQ(reading.rooms.size(), 1);
    ASSERT_EQ(reading.wlanGroups.size(), 1);
    EXPECT_EQ(reading.wlanGroups[0].name, u"Oberstufe");
    EXPECT_EQ(reading.wlanGroups[0].networks.size(), 2);
    EXPECT_FALSE(reading.wlanGroups[0].open);
    EXPECT_EQ(reading.wlanGroups[0].resetMinutes, 30);
}

TEST(ServerConfig, DefaultsAreTheSafeOnes)
{
    const ServerConfigReading reading = ReadServerConfig(IniFile());
    EXPECT_TRUE(reading.problems.isEmpty());
    EXPECT_FALSE(reading.config.plainPort);
    EXPECT_FALSE(reading.config.commandsRelayed);
    EXPECT_EQ(reading.config.tlsPort, 9732);
    EXPECT_EQ(reading.config.stateDir, u"/var/lib/minipt-server");
    // miniPT waits for a word on every request, switches included.
    EXPECT_TRUE(reading.config.confirmEveryRequest);
    // The switches act on the network unless the administrator says otherwise.
    EXPECT_TRUE(reading.config.firewall);
    // What a pupil receives is readable by nobody else.
    EXPECT_EQ(reading.config.files.umask, 077);
    EXPECT_EQ(reading.config.files.homes, u"/home");
}

TEST(ServerConfig, TheFileExchangeCanBeSwitchedOffAndItsFolderAndMaskSet)
{
    const ServerConfigReading reading = ReadServerConfig(
        IniFile::fromBytes("[Server]\nDateidienst = aus\nHomes = /srv/homes/\nDateienUmask = 0027\nDateienMaxAnzahl = 500\n"));
    EXPECT_TRUE(reading.problems.isEmpty()) << reading.problems.join(u'\n').toStdString();
    EXPECT_TRUE(reading.config.files.service.isEmpty());
    EXPECT_EQ(reading.config.files.homes, u"/srv/homes");
    EXPECT_EQ(reading.config.files.umask, 027);
    EXPECT_EQ(reading.config.files.maxFiles, 500);
}

TEST(ServerConfig, NamesEveryValueItCannotUse)
{
    const ServerConfigReading reading = ReadServerConfig(IniFile::fromBytes(
        "[Server]\nTLSPort = 70000\nKlartext = vielleicht\nZustand = var/lib\nLehrergruppe = lehrer;rm\n"
        "Schulnetz = 10.0.0.0/8 schule\nListen = ::1\nFarbe = blau\nKlartext2 = an\nFilter = 127.0.0.53\n"
        "Homes = home\nDateienUmask = 099\nDateienMaxMB = 0\nDateienMaxTiefe = -1\nDateidienst = vielleicht\n"));
    const QString problems = reading.problems.join(u'\n');
    for (const char *expected : {"TLSPort=70000", "Klartext=vielleicht", "Zustand=var/lib: not an absolute path",
                                 "Lehrergruppe=lehrer;rm", "Schulnetz: schule", "Listen=::1", "Farbe: no such key", "Klartext2",
                                 "Filter=127.0.0.53: no resolver", "Homes=home: not an absolute path", "DateienUmask=099: not an octal",
                                 "DateienMaxMB=0", "DateienMaxTiefe=-1", "Dateidienst=vielleicht"})
        EXPECT_TRUE(problems.contains(QLatin1String(expected))) << expected << "\n" << problems.toStdString();
}

// The rooms' DNS is redirected to it as it passes the server: it must be a host they can reach.
TEST(ServerConfig, TakesAFilterResolverOnlyWhereTheRoomsCanReachIt)
{
    const std::pair<const char *, bool> cases[] = {{"10.20.0.54", true},  {"127.0.0.1", false},       {"0.0.0.0", false},
                                                   {"255.255.255.255", false}, {"224.0.0.251", false}, {"::1", false}};
    for (const auto &[address, taken] : cases) {
        const ServerConfigReading reading = ReadServerConfig(IniFile::fromBytes(QByteArray("[Server]\nFilter = ") + address + '\n'));
        EXPECT_EQ(reading.config.filterResolver.has_value(), taken) << address;
        EXPECT_EQ(reading.problems.isEmpty(), taken) << address;
    }
}

} // namespace
