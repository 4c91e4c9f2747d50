// The rooms' saved switches: what a restart reads back is what was saved, and a state file that
// cannot be written or read is a failure with its reason, never a silent success (a daemon that
// believed a failed save would open the rooms at its next start).
#include "peers/server/core/RoomStateStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests switch R101 and leave R102 alone, so R102 shows whether a change spills over into
// another room.
const QHash<QString, SwitchStates> Defaults{{QStringLiteral("R101"), SwitchStates{}}, {QStringLiteral("R102"), SwitchStates{}}};
// Open by default, so a group read back as closed can have come from nowhere but the saved file.
const QHash<QString, bool> WlanDefaults{{QStringLiteral("Oberstufe"), true}};

TEST(RoomStateStore, ARestartReadsBackWhatWasSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zustand.ini"));
    // The time keeps its milliseconds, and the comparison after the restart is exact: a store that
    // rounded to whole seconds would fail here.
    const QDateTime reset = QDateTime::currentDateTimeUtc().addSecs(600);
    RoomStateStore before(path);
    ASSERT_TRUE(before.load(Defaults, WlanDefaults));
    before.setStates(QStringLiteral("R101"), SwitchStates{false, true, false});
    before.setResetAt(QStringLiteral("R101"), reset);
    before.setWlanOpen(QStringLiteral("Oberstufe"), false);
    const Status saved = before.save();
    ASSERT_TRUE(saved) << saved.reason().toStdString();

    // The first store is still alive at this point, so save() itself must have put everything on
    // disk, not the destructor. The second store shares nothing with it but the path.
    RoomStateStore after(path);
    const Status loaded = after.load(Defaults, WlanDefaults);
    ASSERT_TRUE(loaded) << loaded.reason().toStdString();
    EXPECT_EQ(after.states(QStringLiteral("R101")), (SwitchStates{false, true, false}));
    EXPECT_EQ(after.states(QStringLiteral("R102")), SwitchStates{});
    EXPECT_EQ(after.resetAt(QStringLiteral("R101")), reset);
    EXPECT_FALSE(after.wlanOpen(QStringLiteral("Oberstufe")));
}

struct StateFileCase
{
    const char *name;
    const char *file;        // inside the test's folder
    bool folderInItsPlace;   // made after the load, before the save
    // Part of the expected reason, enough to tell the two causes apart.
    const char *reason;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const StateFileCase &c, std::ostream *out) { *out << c.name; }

const StateFileCase unwritable[] = {
    {"a_folder_in_its_place", "zustand.ini", true, "Verzeichnis"},
    {"its_folder_missing", "fehlt/zustand.ini", false, "Ordner"},
};

class StateSaveFailure : public ::testing::TestWithParam<StateFileCase> {};

// The load must succeed in both cases, as there is no file to read yet; it is the save that has to
// report the trouble.
TEST_P(StateSaveFailure, IsAFailureWithItsReason)
{
    const StateFileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    RoomStateStore store(path);
    ASSERT_TRUE(store.load(Defaults));
    if (c.folderInItsPlace) {
        // A folder bearing the state file's own name stops the write for root as well, which
        // permission bits would not.
        ASSERT_TRUE(QDir().mkpath(path));
    }
    store.setStates(QStringLiteral("R101"), SwitchStates{false, false, false});
    const Status saved = store.save();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.reason().contains(QString::fromUtf8(c.reason))) << saved.reason().toStdString();
}

// The names become part of the test names, so they may hold letters, digits and underscores but no
// blanks.
INSTANTIATE_TEST_SUITE_P(Cases, StateSaveFailure, ::testing::ValuesIn(unwritable),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RoomStateStore, AStateFileThatCannotBeReadIsAFailureNotTheDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zustand.ini"));
    // Made before the load this time: something is there but cannot be read as a file, which must
    // not be taken for a missing file.
    ASSERT_TRUE(QDir().mkpath(path));
    RoomStateStore store(path);
    const Status loaded = store.load(Defaults);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.reason().contains(u"Verzeichnis")) << loaded.reason().toStdString();
}

// The counterpart of the test above: no file at all is a normal first start, so the load succeeds
// and hands out the defaults.
TEST(RoomStateStore, AMissingStateFileIsASchoolWhereNothingWasSwitched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RoomStateStore store(dir.filePath(QStringLiteral("zustand.ini")));
    ASSERT_TRUE(store.load(Defaults, WlanDefaults));
    EXPECT_EQ(store.states(QStringLiteral("R101")), SwitchStates{});
    EXPECT_TRUE(store.wlanOpen(QStringLiteral("Oberstufe")));
}

} // namespace
