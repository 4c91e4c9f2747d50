// The soak report's judgement: which log lines are failures, how they are grouped, and when
// memory counts as flat and a run as good.
#include "SoakReport.h"

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char *text;
    bool error;
};

class ErrorLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ErrorLines, AreTold)
{
    EXPECT_EQ(SoakReport::isErrorLine(QString::fromUtf8(GetParam().text)), GetParam().error) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Soak, ErrorLines,
    ::testing::Values(LineCase{"FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (500 ms)", true},
                      LineCase{"LTCP_Client Statusfehler: Connected=True beim Verbindungsaufbau!", true},
                      LineCase{">>>>> ABBRUCH (SPEU): wegen SendeStatus_client: BEFE", true},
                      LineCase{"Logins-Abfragen konnte nicht durchgeführt werden wegen: GLIN", true},
                      LineCase{"File handling error occurred: x", true},
                      LineCase{"Verbindungsaufbau (GINF) - 127.42.1.3:9731", false},
                      LineCase{"Login Received: anna Filesize: 2100", false},
                      LineCase{"Befehl INOF wird ausgeführt.", false},
                      LineCase{">>>>> WARTE (SPEU): wegen SendeStatus_client: GSCR", false}));

TEST(ErrorKinds, FoldNumbersAddressesFilesAndReplies)
{
    const auto same = [](const char *a, const char *b) {
        return SoakReport::errorKind(QString::fromUtf8(a)) == SoakReport::errorKind(QString::fromUtf8(b));
    };
    EXPECT_TRUE(same("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (500 ms)", "FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (1000 ms)"));
    EXPECT_TRUE(same("FEHLER: Darstellen von JPEG-Bild /tmp/a/screen.jpg", "FEHLER: Darstellen von JPEG-Bild /tmp/b/other.jpg"));
    EXPECT_TRUE(same("FEHLER! SendeStatus_client unklar: GINF --- 127.42.1.3", "FEHLER! SendeStatus_client unklar: GINF --- 127.42.1.40"));
    EXPECT_TRUE(same(R"(FEHLER: JDATA not valid: { "ANTWORT" : "x )", R"(FEHLER: JDATA not valid: {{ broken)"));
    // What failed stays apart, and a word with a slash inside is no file name.
    EXPECT_FALSE(same("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (500 ms)", "FEHLER: Darstellen von JPEG-Bild /tmp/a"));
    EXPECT_EQ(SoakReport::errorKind(QStringLiteral("ABBRUCH GetInfo/GetScreen wegen Einsammeln/Groupabfrage")),
              QStringLiteral("ABBRUCH GetInfo/GetScreen wegen Einsammeln/Groupabfrage"));
}

SoakReport workedRun(const QList<SoakReport::Sample> &samples)
{
    SoakReport report;
    report.warmupMinute = 3;
    report.growthBoundKiB = 6144;
    report.samples = samples;
    report.minutesRun = samples.isEmpty() ? 0 : samples.constLast().minute;
    report.polls = 100;
    report.picturesReceived = 50;
    report.commands = 10;
    return report;
}

struct VerdictCase
{
    const char *name;
    QList<SoakReport::Sample> samples;
    QStringList fatal;
    bool good;
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, JudgeMemoryFromTheWarmUpOn)
{
    SoakReport report = workedRun(GetParam().samples);
    report.fatal = GetParam().fatal;
    QString why;
    EXPECT_EQ(report.verdict(&why), GetParam().good) << GetParam().name << ": " << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Soak, Verdicts,
    ::testing::Values(
        // Growth before the warm-up's end does not count; after it, within the bound it does not either.
        VerdictCase{"warm_up_growth", {{0, 40000}, {1, 48000}, {3, 50000}, {10, 52000}, {60, 55000}}, {}, true},
        VerdictCase{"growth_beyond_the_bound", {{0, 40000}, {3, 50000}, {30, 53000}, {60, 56200}}, {}, false},
        VerdictCase{"a_peak_that_goes_away", {{0, 40000}, {3, 50000}, {30, 70000}, {60, 50500}}, {}, true},
        VerdictCase{"too_short_to_judge", {{0, 40000}, {1, 90000}}, {}, true},
        VerdictCase{"flat_but_crashed_simulator", {{0, 40000}, {3, 50000}, {60, 50000}}, {"simulator crashed at minute 7.0"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Verdicts, ARunThatDidNoWorkIsNoGoodRun)
{
    for (const auto &clear : std::initializer_list<void (*)(SoakReport &)>{
             [](SoakReport &r) { r.polls = 0; }, [](SoakReport &r) { r.picturesBad = r.picturesReceived; },
             [](SoakReport &r) { r.commands = 0; }}) {
        SoakReport report = workedRun({{0, 40000}, {3, 40000}, {5, 40000}});
        clear(report);
        QString why;
        EXPECT_FALSE(report.verdict(&why));
    }
}

TEST(MemoryTrend, IsTheSlopeAfterTheWarmUpPerHour)
{
    SoakReport report = workedRun({{0, 10000}, {3, 20000}, {4, 20100}, {5, 20200}, {6, 20300}});
    ASSERT_TRUE(report.slopeAfterWarmup().has_value());
    EXPECT_NEAR(*report.slopeAfterWarmup(), 6000.0, 1e-6);
    EXPECT_FALSE(workedRun({{0, 10000}, {3, 20000}, {4, 20100}}).slopeAfterWarmup().has_value());
}

} // namespace
