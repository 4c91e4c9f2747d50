// Fault switches flipped at random, for long runs: repeatable by seed, each flip applied to the
// peer it names and printed, faulty peers set back to none, and the timer started by the option.
#include "Classroom.h"
#include "RandomFaults.h"
#include "support/ClassroomConsole.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// With a single room, the agents it builds have addresses of the form 127.42.1.x, which the
// pattern for flip lines below relies on.
sim::ClassroomOptions roomOf(int pcs)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms = {sim::RoomSpec{QStringLiteral("R101"), pcs, true, 45}};
    options.ownRoom = QStringLiteral("R101");
    options.tlsPort = -1;
    return options;
}

// Builds a new generator from the seed on each call, so the sequence starts at its beginning. The
// flips also act on the classroom, and the faults they leave stay set after the return.
QStringList flips(sim::Classroom &classroom, quint32 seed, int count)
{
    sim::RandomFaults faults(classroom, seed);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << faults.flip();
    return lines;
}

TEST(RandomFaults, TheSameSeedGivesTheSameFlips)
{
    sim::Classroom first(roomOf(6));
    sim::Classroom second(roomOf(6));
    sim::Classroom third(roomOf(6));
    QString error;
    // The && stops at the first failed start, so error holds the text of that classroom.
    ASSERT_TRUE(first.start(&error) && second.start(&error) && third.start(&error)) << error.toStdString();
    const QStringList a = flips(first, 7, 60);
    EXPECT_EQ(a, flips(second, 7, 60));
    EXPECT_NE(a, flips(third, 8, 60));
}

TEST(RandomFaults, EachFlipIsAppliedAndFaultyPeersGoBackToNone)
{
    sim::Classroom classroom(roomOf(5));
    QString error;
    ASSERT_TRUE(classroom.start(&error)) << error.toStdString();
    const QRegularExpression line(QStringLiteral("^random fault flip: (server|agent (127\\.42\\.1\\.\\d+)) (\\S+)$"));
    sim::RandomFaults faults(classroom, 1234);
    int cleared = 0;
    int serverFlips = 0;
    QSet<QString> namesSeen;
    for (int i = 0; i < 400; ++i) {
        const QString text = faults.flip();
        const auto match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const QString faultText = match.captured(3);
        const bool server = match.captured(1) == u"server";
        // Read back from the classroom, not from the printed text. For an agent without an entry
        // value() gives empty flags, which count as no fault.
        const sim::Faults now = server ? classroom.serverFaults() : classroom.options().agentFaults.value(match.captured(2));
        EXPECT_EQ(sim::formatFaults(now), faultText) << text.toStdString();
        if (faultText == u"none")
            ++cleared;
        else
            for (const QString &name : faultText.split(u','))
                namesSeen.insert(name);
        serverFlips += server ? 1 : 0;
        // Pictures are an agent's business, dropped connections the server's.
        if (server) {
            // The mask is non-zero as soon as one of the three flags is set, so a single wrong
            // flag fails.
            EXPECT_FALSE(now & (sim::Fault::CorruptJpeg | sim::Fault::DateiLarger | sim::Fault::DateiSmaller)) << text.toStdString();
        } else {
            EXPECT_FALSE(now & (sim::Fault::CloseConnection | sim::Fault::SplitReply)) << text.toStdString();
        }
    }
    // About half the flips clear a peer; the server takes part; every kind of fault comes up.
    EXPECT_GT(cleared, 100);
    // The bounds are loose: half of 400 flips would be 200, and 100 is asked. The fixed seed keeps
    // the counts the same from run to run.
    EXPECT_GT(serverFlips, 10);
    EXPECT_EQ(namesSeen.size(), sim::faultNames().size());
    // Counts peers, not faults: a peer with two flags adds 1, and an entry set back to none adds
    // 0.
    int faultyNow = classroom.serverFaults() ? 1 : 0;
    for (const sim::Faults f : classroom.options().agentFaults)
        faultyNow += f ? 1 : 0;
    EXPECT_LE(faultyNow, 4) << "only a few peers misbehave at a time";
}

TEST(RandomFaults, TheOptionStartsTheFlipsAndTheyAreLogged)
{
    sim::ClassroomOptions options = roomOf(3);
    options.randomFaultsMs = 50;
    options.randomSeed = 99;
    sim::Classroom classroom(options);
    // Attached before start(), so lines logged during the start are counted too.
    QSignalSpy lines(&classroom, &sim::Classroom::logLine);
    QString error;
    ASSERT_TRUE(classroom.start(&error)) << error.toStdString();
    // Recounts all captured lines on each poll and skips other log text.
    const auto flipCount = [&] {
        int n = 0;
        for (const QList<QVariant> &args : lines)
            n += args.constFirst().toString().startsWith(QStringLiteral("random fault flip: ")) ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return flipCount() >= 3; }, 3000));
}

TEST(RandomFaults, NoFlipsWithoutTheOption)
{
    sim::Classroom classroom(roomOf(3));
    QSignalSpy lines(&classroom, &sim::Classroom::logLine);
    QString error;
    ASSERT_TRUE(classroom.start(&error)) << error.toStdString();
    // Six times the 50 ms used above, with the event loop running so that a timer could fire.
    QTest::qWait(300);
    for (const QList<QVariant> &args : lines)
        EXPECT_FALSE(args.constFirst().toString().startsWith(QStringLiteral("random fault flip"))) << args.constFirst().toString().toStdString();
}

} // namespace
