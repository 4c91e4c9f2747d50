// Calls that may hang (PAM, CUPS) run off the daemon's thread: a result comes back on it, a call
// that takes too long is answered with nothing at its time-out, and its late result is dropped.
#include "peers/server/backends/BlockingCalls.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(BlockingCalls, AResultComesBackOnTheOwnersThread)
{
    BlockingCalls calls(2, 5000);
    std::optional<int> result;
    QThread *answeredOn = nullptr;
    QThread *ranOn = nullptr;
    calls.run<int>(
        [&] {
            ranOn = QThread::currentThread();
            return 42;
        },
        [&](std::optional<int> value) {
            result = value;
            answeredOn = QThread::currentThread();
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 3000));
    EXPECT_EQ(*result, 42);
    EXPECT_EQ(answeredOn, QThread::currentThread());
    EXPECT_NE(ranOn, QThread::currentThread());
}

TEST(BlockingCalls, AHungCallIsGivenUpAtItsTimeOutAndItsLateResultDropped)
{
    QSemaphore release;
    BlockingCalls calls(1, 100);
    int answers = 0;
    std::optional<int> first = 0;
    calls.run<int>(
        [&] {
            release.acquire();
            return 1;
        },
        [&](std::optional<int> value) {
            ++answers;
            first = value;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 3000));
    EXPECT_EQ(first, std::nullopt);
    // The event loop went on meanwhile: this thread was never held.
    release.release();
    QTest::qWait(200);
    EXPECT_EQ(answers, 1) << "the late result was delivered as well";
}

} // namespace
