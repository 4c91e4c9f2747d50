// The daemon's start as a school's administrator meets it: rooms files that would switch
// nothing are refused or warned of, and a large school whose networks are not routed yet
// starts all the same.
#include "DaemonRig.h"

#include <QFile>

#include <csignal>

namespace {

constexpr const char *OneRoom = "[R101]\nLehrer = 127.0.0.1\nPCs = r101-pc01,10.1.1.1,\nNetz = 10.1.1.0/24\n";

struct StartCase
{
    const char *name;
    const char *rooms; // nullptr: no rooms file at all
    int exitCode;
    const char *said;
};

void PrintTo(const StartCase &c, std::ostream *out) { *out << c.name; }

class DaemonCheck : public ::testing::TestWithParam<StartCase> {};

// --check is what the unit runs before the start: it must refuse what the start would refuse.
TEST_P(DaemonCheck, RefusesOrWarnsOfRoomsThatSwitchNothing)
{
    const StartCase &c = GetParam();
    DaemonRig daemon(c.rooms ? QByteArray(c.rooms) : QByteArray());
    ASSERT_TRUE(daemon.prepare());
    if (!c.rooms) {
        ASSERT_TRUE(QFile::remove(daemon.path(QStringLiteral("rooms.conf"))));
    }
    const auto [exitCode, said] = daemon.check();
    EXPECT_EQ(exitCode, c.exitCode) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DaemonCheck,
    ::testing::Values(StartCase{"good", OneRoom, 0, "sind in Ordnung; 1 Räume"},
                      StartCase{"missing_rooms_file", nullptr, 2, "rooms.conf"},
                      StartCase{"computer_room_without_network", "[R101]\nPCs = r101-pc01,10.1.1.1,\n", 2,
                                "[R101] Computerraum ohne Netz"},
                      StartCase{"pc_outside_its_rooms_network", "[R101]\nNetz = 10.1.1.0/24\nPCs = a,10.1.1.1, b,10.1.9.1,\n", 0,
                                "liegt in keinem Netz des Raums"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DaemonStart, WarnsOfAPcOutsideItsRoomsNetworkAtStartToo)
{
    DaemonRig daemon("[R101]\nLehrer = 127.0.0.1\nNetz = 10.1.1.0/24\nPCs = a,10.1.1.1, b,10.1.9.1,\n");
    ASSERT_TRUE(daemon.start());
    EXPECT_TRUE(daemon.journal().contains(u"[R101] PC b (10.1.9.1) liegt in keinem Netz des Raums")) << daemon.journal().toStdString();
}

// systemctl reload (and every reload of nftables.service) sends SIGHUP: a check, not an end.
TEST(DaemonStart, AReloadSignalLeavesItRunning)
{
    DaemonRig daemon(OneRoom);
    ASSERT_TRUE(daemon.start());
    ASSERT_EQ(kill(pid_t(daemon.processId()), SIGHUP), 0);
    QTest::qWait(300);
    ASSERT_TRUE(daemon.running()) << daemon.journal().toStdString();
    auto console = daemon.console();
    console->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101");
}

// 200 rooms of 40 PCs, none of them routed: every poll of the first round fails at once.
TEST(DaemonStart, ALargeSchoolWithoutRoutesStartsAndAnswers)
{
    QByteArray rooms;
    for (int room = 0; room < 200; ++room) {
        const QByteArray prefix = "10." + QByteArray::number(100 + room / 100) + '.' + QByteArray::number(room % 100) + '.';
        rooms += "[R" + QByteArray::number(room) + "]\nNetz = " + prefix + "0/24\nPCs =";
        for (int pc = 1; pc <= 40; ++pc)
            rooms += " r" + QByteArray::number(room) + "-pc" + QByteArray::number(pc) + ',' + prefix + QByteArray::number(pc) + ',';
        rooms += '\n';
    }
    rooms += "[Lehrerzimmer]\nComputerraum = nein\nLehrer = 127.0.0.1\n";
    DaemonRig daemon(rooms);
    ASSERT_TRUE(daemon.start()) << daemon.journal().toStdString();
    auto console = daemon.console();
    console->send(request(QStringLiteral("GCLR")));
    const std::optional<QString> names = console->nextAntwort();
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->startsWith(u"R0,R1,R2,")) << names->left(80).toStdString();
    EXPECT_TRUE(daemon.running()) << daemon.journal().toStdString();
    EXPECT_TRUE(daemon.journal().contains(u"und 190 weitere")) << daemon.journal().toStdString();
}

} // namespace
