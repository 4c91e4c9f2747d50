#include "base/PollingIntervals.h"
#include "base/Settings.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct FloorCase
{
    const char *name;
    int loginLoop;
    int getInfoLoop;
    int expectedLogin;
    int expectedGetInfo;
    int notes;
};

class IntervalFloor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(IntervalFloor, RaisesOnlyPositiveIntervalsBelowTheFloor)
{
    const FloorCase &c = GetParam();
    Settings settings;
    settings.LoginLoop = c.loginLoop;
    settings.GetInfoLoop = c.getInfoLoop;
    const QStringList notes = raiseIntervalsToFloor(settings);
    EXPECT_EQ(settings.LoginLoop, c.expectedLogin);
    EXPECT_EQ(settings.GetInfoLoop, c.expectedGetInfo);
    EXPECT_EQ(notes.size(), c.notes) << notes.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalFloor,
    ::testing::Values(FloorCase{"defaults untouched", 20000, 2600, 20000, 2600, 0},
                      FloorCase{"one millisecond of logins", 1, 2600, 1000, 2600, 1},
                      FloorCase{"just below the login floor", 999, 2600, 1000, 2600, 1},
                      FloorCase{"exactly the floors", 1000, 100, 1000, 100, 0},
                      FloorCase{"zero and negative still switch off", 0, -5, 0, -5, 0},
                      FloorCase{"both too short", 5, 1, 1000, 100, 2}),
    CaseName());

TEST(IntervalFloor, TheLogLineNamesKeyValueAndFloor)
{
    Settings settings;
    settings.LoginLoop = 1;
    EXPECT_EQ(raiseIntervalsToFloor(settings),
              QStringList{QStringLiteral("LoginLoop 1 ms ist zu kurz, auf 1000 ms angehoben")});
}

} // namespace
