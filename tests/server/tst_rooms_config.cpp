// rooms.conf as administrators write it, and as they get it wrong: every broken value is named,
// so the daemon can refuse to start instead of switching a room it half understood.
#include "ServerTestRooms.h"

#include "peers/server/core/ServerConfig.h"

namespace {

// Stops at a wrong count of rooms, PCs or networks before indexing into the lists, so a bad
// reading ends in a message and not in an access past the end.
TEST(RoomsConfig, ReadsTheRoomsAsWritten)
{
    const Result<RoomsReading> reading = ReadRoomsText(SchoolRooms);
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    ASSERT_EQ(reading->rooms.size(), 3);
    // Refers into the reading's own list, so it holds as long as the reading does.
    const RoomConfig &r101 = reading->rooms[0];
    EXPECT_EQ(r101.name, u"R101");
    EXPECT_TRUE(r101.computerRoom);
    EXPECT_EQ(r101.consoles, QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.1.100"))});
    ASSERT_EQ(r101.pcs.size(), 2);
    // The fields are name, address and MAC, in the order the file writes them.
    EXPECT_EQ(r101.pcs[1], (PcEntry{QStringLiteral("r101-pc02"), QStringLiteral("10.1.1.2"), QStringLiteral("00:11:22:33:44:02")}));
    ASSERT_EQ(r101.networks.size(), 1);
    // A network is a pair of address and prefix length; this is the /24.
    EXPECT_EQ(r101.networks[0].second, 24);
    EXPECT_EQ(r101.printers, QStringList{QStringLiteral("r101-laser")});
    EXPECT_EQ(r101.resetMinutes, 3);
    EXPECT_EQ(r101.defaults, (SwitchStates{true, true, false}));
    EXPECT_EQ(reading->rooms[1].defaults, SwitchStates{});
    EXPECT_EQ(reading->rooms[1].resetMinutes, 0);
    EXPECT_FALSE(reading->rooms[2].computerRoom);
}

// One rooms file and what the reader must say about it; the text is the whole file, with its line
// breaks.
struct FileCase
{
    const char *name;
    const char *text;
    const char *problem; // "" for a good file
};

void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

// Carries no state of its own: each case reads its text afresh, so the cases cannot influence one
// another.
class RoomsFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(RoomsFiles, AreTakenOrRefusedWithTheReason)
{
    const FileCase &c = GetParam();
    const Result<RoomsReading> reading = ReadRoomsText(c.text);
    const QString problems = reading.reasons().join(u'\n');
    // A good file must give no reason at all. For a broken one it is enough that the expected
    // words appear somewhere, so further complaints about the same file do not fail the case.
    if (!*c.problem)
        EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
    else
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem))) << problems.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomsFiles,
    ::testing::Values(
        FileCase{"empty_file_is_a_school_without_rooms", "", ""},
        FileCase{"other_room_with_nothing_but_a_name", "[Aula]\nComputerraum = nein\n", ""},
        FileCase{"keys_in_other_case_and_tabs", "[R1]\npcs =\tpc1,10.0.0.1,00-11-22-33-44-55\nNETZ=10.0.0.0/24\n", ""},
        FileCase{"pc_without_mac", "[R1]\nNetz = 10.0.0.0/24\nPCs = pc1,10.0.0.1,\n", ""},
        FileCase{"umlaut_in_room_name", "[Physik-Raum_Ü1]\nNetz = 10.0.0.0/24\n", ""},
        FileCase{"ipv4_and_ipv6_networks", "[R1]\nNetz = 10.0.0.0/24, fd00:1:101::/64\n", ""},
        FileCase{"named_interfaces", "[R1]\nNetz = 10.0.0.0/24\nSchnittstelle = eth1.101 br-r1\n", ""},
        FileCase{"computer_room_without_network", "[Aula]\n", "[Aula] Computerraum ohne Netz"},
        FileCase{"unknown_key", "[R1]\nDrucker2 = x\n", "[R1] unbekannter Schlüssel Drucker2"},
        FileCase{"pc_with_two_fields", "[R1]\nPCs = pc1,10.0.0.1\n", "ist nicht Name,Adresse,MAC"},
        FileCase{"pc_address_out_of_range", "[R1]\nPCs = pc1,10.0.0.256,00:11:22:33:44:55\n", "10.0.0.256 ist keine IPv4-Adresse"},
        FileCase{"pc_address_with_leading_zero", "[R1]\nPCs = pc1,10.0.0.01,00:11:22:33:44:55\n", "10.0.0.01 ist keine IPv4-Adresse"},
        FileCase{"pc_mac_too_short", "[R1]\nPCs = pc1,10.0.0.1,00:11:22:33:44\n", "ist keine MAC-Adresse"},
        FileCase{"pc_name_with_quote", "[R1]\nPCs = p\"c1,10.0.0.1,00:11:22:33:44:55\n", "ist kein PC-Name"},
        FileCase{"console_host_name", "[R1]\nLehrer = lehrer-pc\n", "Lehrer: lehrer-pc ist keine IPv4-Adresse"},
        FileCase{"network_without_prefix", "[R1]\nNetz = 10.0.0.0\n", "Netz: 10.0.0.0 ist kein Netz"},
        FileCase{"network_of_everything", "[R1]\nNetz = 0.0.0.0/0\n", "wäre jede Adresse"},
        FileCase{"ipv6_network_of_everything", "[R1]\nNetz = ::/0\n", "wäre jede Adresse"},
        FileCase{"link_local_network", "[R1]\nNetz = fe80::/64\n", "kein Netz, das der Server weiterleitet"},
        FileCase{"interface_with_quote", "[R1]\nNetz = 10.0.0.0/24\nSchnittstelle = eth\"1\n", "Schnittstelle: eth\"1 ist kein Name"},
        FileCase{"interface_too_long", "[R1]\nNetz = 10.0.0.0/24\nSchnittstelle = a-very-long-name0\n", "ist kein Name"},
        FileCase{"queue_with_slash", "[R1]\nDrucker = ../etc\n", "ist kein Name einer Druckerwarteschlange"},
        FileCase{"queue_with_shell_text", "[R1]\nDrucker = a;rm\n", "ist kein Name einer Druckerwarteschlange"},
        FileCase{"reset_negative", "[R1]\nReset = -1\n", "Reset=-1: nicht zwischen 0 und 1440"},
        FileCase{"reset_a_day_and_more", "[R1]\nReset = 1441\n", "nicht zwischen 0 und 1440"},
        FileCase{"reset_words", "[R1]\nReset = lang\n", "nicht zwischen"},
        FileCase{"defaults_two_only", "[R1]\nStandard = on,off\n", "nicht dreimal on/off"},
        FileCase{"defaults_yes", "[R1]\nStandard = on,vielleicht,off\n", "nicht dreimal on/off"},
        FileCase{"room_name_with_comma", "[R1,R2]\n", "der Raumname darf nur"},
        FileCase{"room_named_twice", "[R1]\n[r1]\n", "[r1] der Abschnitt steht schon in Zeile 1"},
        FileCase{"pc_in_two_rooms", "[R1]\nPCs = a,10.0.0.1,\n[R2]\nPCs = b,10.0.0.1,\n", "PC 10.0.0.1 steht schon in [R1]"},
        FileCase{"networks_overlap_across_rooms", "[R1]\nNetz = 10.1.0.0/16\n[R2]\nNetz = 10.1.2.0/24\n", "überschneidet 10.1.0.0/16 von [R1]"},
        FileCase{"ipv6_networks_overlap_across_rooms", "[R1]\nNetz = fd00:1::/48\n[R2]\nNetz = fd00:1:0:2::/64\n", "überschneidet fd00:1::/48 von [R1]"},
        FileCase{"networks_overlap_in_one_room", "[R1]\nNetz = 10.1.2.0/24 10.1.2.128/25\n", "überschneidet"},
        FileCase{"wlan_group", "[WLAN Oberstufe]\nNetz = 10.40.0.0/22\nStandard = aus\nReset = 30\n", ""},
        FileCase{"wlan_group_with_ipv6", "[WLAN Oberstufe]\nNetz = 10.40.0.0/22 fd40::/64\n", ""},
        FileCase{"wlan_group_without_networks", "[WLAN Oberstufe]\nStandard = an\n", "a WLAN group needs its networks"},
        FileCase{"wlan_group_name_with_a_blank", "[WLAN Ober stufe]\nNetz = 10.40.0.0/22\n", "the group name may hold"},
        FileCase{"wlan_group_with_a_room_key", "[WLAN Oberstufe]\nNetz = 10.40.0.0/22\nPCs = a,10.40.0.1,\n", "unbekannter Schlüssel PCs"},
        FileCase{"wlan_groups_overlap", "[WLAN A]\nNetz = 10.40.0.0/22\n[WLAN B]\nNetz = 10.40.1.0/24\n", "überschneidet"}),
    [](const auto &info) { return std::string(info.param.name); });

// A PC outside every network of its room is used, but its room's switches never reach it.
TEST(RoomsConfig, WarnsOfAPcOutsideItsRoomsNetworks)
{
    const Result<RoomsReading> reading = ReadRoomsText("[R1]\nNetz = 10.1.1.0/24 fd00:1::/64\nPCs = a,10.1.1.5, b,10.1.2.5,\n"
                                               "[Aula]\nComputerraum = nein\nPCs = c,10.9.9.9,\n");
    // The odd PC is a warning and not a reason for refusal, so the reading still succeeds.
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    // The whole list is compared, which also proves that a and c are not mentioned.
    EXPECT_EQ(reading->warnings, QStringList{QStringLiteral("[R1] PC b (10.1.2.5) liegt in keinem Netz des Raums: die Schalter des "
                                                           "Raums erreichen ihn nicht")});
}

// An interface named twice is one interface: a set of the table holds each name once.
TEST(RoomsConfig, TakesAnInterfaceNamedTwiceOnce)
{
    EXPECT_EQ(ReadRoomsText("[R1]\nNetz = 10.1.1.0/24\nSchnittstelle = eth1 eth1\n")->rooms.value(0).interfaces,
              QStringList{QStringLiteral("eth1")});
}

// An empty file leaves each setting at its default, so a change to one of the defaults checked
// here has to be made in this test too. The file mask is an octal literal: 077 takes all rights
// from group and others, so a file created with 0666 ends up as 0600.
TEST(ServerConfig, DefaultsAreTheSafeOnes)
{
    const Result<ServerConfig> reading = ReadServerConfig(ConfigFile::fromBytes({}));
    ASSERT_TRUE(reading);
    // Unencrypted traffic and the relaying of commands both have to be asked for.
    EXPECT_FALSE(reading->plainPort);
    EXPECT_FALSE(reading->commandsRelayed);
    EXPECT_EQ(reading->tlsPort, 9732);
    EXPECT_EQ(reading->stateDir, u"/var/lib/minipt-server");
    // miniPT waits for a word on every request, switches included.
    EXPECT_TRUE(reading->confirmEveryRequest);
    // The switches act on the network unless the administrator says otherwise.
    EXPECT_TRUE(reading->firewall);
    // What a pupil receives is readable by nobody else.
    EXPECT_EQ(reading->files.umask, 077);
    EXPECT_EQ(reading->files.homes, u"/home");
}

// Switching the service off leaves its name empty, which is how the setting is recorded; the other
// file settings are still read and checked.
TEST(ServerConfig, TheFileExchangeCanBeSwitchedOffAndItsFolderAndMaskSet)
{
    const Result<ServerConfig> reading = ReadServerConfig(
        ConfigFile::fromBytes("[Server]\nDateidienst = aus\nHomes = /srv/homes/\nDateienUmask = 0027\nDateienMaxAnzahl = 500\n"));
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    EXPECT_TRUE(reading->files.service.isEmpty());
    // The slash at the end is dropped, so a path can be joined to it without doubling the slash.
    EXPECT_EQ(reading->files.homes, u"/srv/homes");
    // The text 0027 is read as octal, giving 027 (23 in decimal) and not 27: the group may read,
    // others get nothing.
    EXPECT_EQ(reading->files.umask, 027);
    EXPECT_EQ(reading->files.maxFiles, 500);
}

// All the mistakes stand in one file on purpose: a reader that stopped at the first would leave
// the administrator to find the rest one start at a time.
TEST(ServerConfig, NamesEveryValueItCannotUse)
{
    // Each value breaks a different rule: 70000 is above the highest port 65535, 099 has digits
    // that octal lacks, and var/lib and home are relative paths. In Schulnetz the first entry is
    // good, so the complaint has to name "schule" alone.
    const Result<ServerConfig> reading = ReadServerConfig(ConfigFile::fromBytes(
        "[Server]\nTLSPort = 70000\nKlartext = vielleicht\nZustand = var/lib\nLehrergruppe = lehrer;rm\n"
        "Schulnetz = 10.0.0.0/8 schule\nListen = ::1\nFarbe = blau\nKlartext2 = an\nFilter = 127.0.0.53\n"
        "Homes = home\nDateienUmask = 099\nDateienMaxMB = 0\nDateienMaxTiefe = -1\nDateidienst = vielleicht\n"));
    const QString problems = reading.reasons().join(u'\n');
    // Every expected text is looked for on its own, so the order of the complaints is free, and a
    // failure prints the missing text together with all that was reported.
    for (const char *expected : {"TLSPort=70000", "Klartext=vielleicht", "Zustand=var/lib: kein absoluter Pfad",
                                 "Lehrergruppe=lehrer;rm", "Schulnetz: schule", "Listen=::1", "unbekannter Schlüssel Farbe", "Klartext2",
                                 "Filter=127.0.0.53: dort kann kein Resolver", "Homes=home: kein absoluter Pfad",
                                 "DateienUmask=099: keine oktale Maske", "DateienMaxMB=0", "DateienMaxTiefe=-1", "Dateidienst=vielleicht"})
        EXPECT_TRUE(problems.contains(QString::fromUtf8(expected))) << expected << "\n" << problems.toStdString();
}

// The rooms' DNS is redirected to it as it passes the server: it must be a host they can reach.
TEST(ServerConfig, TakesAFilterResolverOnlyWhereTheRoomsCanReachIt)
{
    // Each line pairs the value of Filter with the number of its addresses that can be used.
    // Loopback, unspecified, broadcast, multicast and link-local addresses count as 0. One
    // resolver of each family is fine, but a second IPv4 address is not, so the last pair counts 1
    // of 2.
    const std::pair<const char *, int> cases[] = {{"10.20.0.54", 1},  {"127.0.0.1", 0},       {"0.0.0.0", 0},
                                                  {"255.255.255.255", 0}, {"224.0.0.251", 0}, {"::1", 0}, {"::", 0},
                                                  {"fe80::1", 0}, {"fd00:20::54", 1}, {"10.20.0.54 fd00:20::54", 2},
                                                  {"10.20.0.54 10.20.0.55", 1}};
    for (const auto &[addresses, taken] : cases) {
        const Result<ServerConfig> reading = ReadServerConfig(ConfigFile::fromBytes(QByteArray("[Server]\nFilter = ") + addresses + '\n'));
        const bool allTaken = taken == QByteArray(addresses).count(' ') + 1;
        EXPECT_EQ(bool(reading), allTaken) << addresses;
        // A refused reading has no configuration to look into, so the count is compared for
        // accepted ones alone.
        if (reading) {
            EXPECT_EQ(reading->filterResolvers.size(), taken) << addresses;
        }
    }
}

} // namespace
