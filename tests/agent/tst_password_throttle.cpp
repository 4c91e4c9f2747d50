// How many wrong passwords a source may send before the agent stops answering it, on a clock of
// the test's own.
#include "peers/agent/core/PasswordThrottle.h"

#include <gtest/gtest.h>

namespace {

constexpr quint32 Pupil = 0x0a000105;
constexpr quint32 Teacher = 0x0a000101;

struct ThrottleRig
{
    qint64 now = 1000;
    PasswordThrottle throttle{[this] { return now; }};

    void wrong(quint32 source, int times)
    {
        for (int i = 0; i < times; ++i)
            throttle.countWrong(source);
    }
};

TEST(PasswordThrottle, FiveWrongWithinAMinuteSilenceTheSourceForAMinuteAndNobodyElse)
{
    ThrottleRig rig;
    rig.wrong(Pupil, PasswordThrottle::MostWrongInWindow - 1);
    EXPECT_FALSE(rig.throttle.ignores(Pupil));
    rig.now += PasswordThrottle::WindowMs - 1;
    rig.wrong(Pupil, 1);
    EXPECT_TRUE(rig.throttle.ignores(Pupil));
    EXPECT_FALSE(rig.throttle.ignores(Teacher));
    rig.now += PasswordThrottle::IgnoreMs - 1;
    EXPECT_TRUE(rig.throttle.ignores(Pupil));
    rig.now += 1;
    EXPECT_FALSE(rig.throttle.ignores(Pupil));
    // The minute over, the count starts again from nothing.
    rig.wrong(Pupil, PasswordThrottle::MostWrongInWindow - 1);
    EXPECT_FALSE(rig.throttle.ignores(Pupil));
    rig.wrong(Pupil, 1);
    EXPECT_TRUE(rig.throttle.ignores(Pupil));
}

TEST(PasswordThrottle, WrongPasswordsSpreadOverMoreThanAMinuteAreNotSilenced)
{
    ThrottleRig rig;
    for (int i = 0; i < 20; ++i) {
        rig.wrong(Teacher, 1);
        rig.now += PasswordThrottle::WindowMs / 4 + 1;
        EXPECT_FALSE(rig.throttle.ignores(Teacher)) << "try " << i;
    }
}

} // namespace
