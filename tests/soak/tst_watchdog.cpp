// The hang watchdog: quiet while the event loop turns, ends the process when it stops turning.
#include "Watchdog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Watchdog, StaysQuietWhileTheLoopTurns)
{
    Watchdog watchdog(std::chrono::seconds(1));
    // Several times the limit, with the loop turning all along.
    QTest::qWait(3000);
    SUCCEED();
}

TEST(WatchdogDeathTest, EndsAHungRunWithStatusFour)
{
    EXPECT_EXIT(
        {
            Watchdog watchdog(std::chrono::seconds(1));
            watchdog.setActivity("a test that blocks");
            // The GUI thread blocks and never returns to its event loop.
            std::this_thread::sleep_for(std::chrono::seconds(5));
            std::exit(0);
        },
        ::testing::ExitedWithCode(4), "");
}

} // namespace
