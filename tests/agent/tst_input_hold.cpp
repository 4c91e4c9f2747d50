// Keyboards and mice held below X while locked, through the seam of the kernel's event devices:
// this machine has no /dev/input, so the devices are a fake that keeps who holds what.
#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/EvdevDevices.h"
#include "peers/agent/core/InputDevices.h"
#include "peers/agent/core/InputHold.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Devices as the kernel has them: some plugged in, some held by another program.
class FakeDevices : public InputDevices
{
public:
    QStringList list() override { return plugged; }
    bool grab(const QString &node) override
    {
        if (!plugged.contains(node) || heldElsewhere.contains(node))
            return false;
        ours.insert(node);
        return true;
    }
    void release(const QString &node) override { ours.remove(node); }

    QStringList plugged{QStringLiteral("/dev/input/event0"), QStringLiteral("/dev/input/event3")};
    QSet<QString> heldElsewhere;
    QSet<QString> ours;
};

struct HoldRig
{
    FakeDevices devices;
    QStringList lines;
    AgentJournal journal{[this](const QString &line) { lines << line; }};
    InputHold hold{devices, journal};
};

TEST(InputHold, HoldsEveryDeviceWhileLockedAndLetsGoAfter)
{
    HoldRig rig;
    EXPECT_TRUE(rig.devices.ours.isEmpty());
    rig.hold.hold(true);
    EXPECT_EQ(rig.devices.ours, (QSet<QString>{QStringLiteral("/dev/input/event0"), QStringLiteral("/dev/input/event3")}));
    rig.hold.hold(false);
    EXPECT_TRUE(rig.devices.ours.isEmpty());
    EXPECT_TRUE(rig.hold.held().isEmpty());
}

// A keyboard plugged in during the lock is held within half a second; one unplugged is forgotten.
TEST(InputHold, TakesADevicePluggedInWhileLocked)
{
    HoldRig rig;
    rig.hold.hold(true);
    rig.devices.plugged << QStringLiteral("/dev/input/event7");
    rig.devices.plugged.removeOne(QStringLiteral("/dev/input/event0"));
    rig.devices.ours.remove(QStringLiteral("/dev/input/event0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.devices.ours.contains(QStringLiteral("/dev/input/event7")); },
                                2 * InputHold::RescanMs));
    EXPECT_FALSE(rig.hold.held().contains(QStringLiteral("/dev/input/event0")));
}

// A device another program holds is said once and taken as soon as it is let go.
TEST(InputHold, ADeviceHeldElsewhereIsJournalledOnceAndTakenWhenFree)
{
    HoldRig rig;
    rig.devices.heldElsewhere << QStringLiteral("/dev/input/event3");
    rig.hold.hold(true);
    QTest::qWait(3 * InputHold::RescanMs);
    EXPECT_EQ(rig.lines.filter(QStringLiteral("event3 cannot be held")).size(), 1) << rig.lines.join(u'\n').toStdString();
    rig.devices.heldElsewhere.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.devices.ours.contains(QStringLiteral("/dev/input/event3")); },
                                2 * InputHold::RescanMs));
}

// The real devices: a folder without event devices (as on this machine) lists none, and a node
// that is no device is never taken.
TEST(EvdevDevices, AFolderWithoutEventDevicesListsNoneAndAPlainFileIsNoDevice)
{
    QTemporaryDir dir;
    EvdevDevices devices(dir.path());
    EXPECT_TRUE(devices.list().isEmpty());
    QFile plain(dir.filePath(QStringLiteral("event0")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(devices.list().isEmpty());
    EXPECT_FALSE(devices.grab(plain.fileName()));
}

} // namespace
