// The daemons' one configuration grammar, their journal lines and the limiter of repeated lines.
#include "common/ConfigFile.h"
#include "common/ConfigReader.h"
#include "common/Journal.h"
#include "common/RateLimiter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The text reaches the parser as a C string, so a row cannot contain a zero byte: everything after
// it would be cut off.
struct GrammarCase
{
    const char *name;
    const char *text;
    const char *fault; // "" for a file the grammar takes
};

void PrintTo(const GrammarCase &c, std::ostream *out) { *out << c.name; }

// The table runs as suite Cases/Grammar. The plain tests below share the name Grammar but do not
// use this fixture.
class Grammar : public ::testing::TestWithParam<GrammarCase> {};

// Each file is read for the keys Port and Power of [Agent], so unknown keys show as well.
TEST_P(Grammar, TakesTheFileOrNamesTheFaultWithItsLine)
{
    const GrammarCase &c = GetParam();
    const ConfigFile file = ConfigFile::fromBytes(c.text, QStringLiteral("agent.conf"));
    // The reader gathers faults while keys are asked for. Both reads must therefore come before
    // faults() is called, or a bad value would go unnoticed and a known key might count as
    // unknown.
    ConfigReader reader(file);
    int port = 0;
    bool power = true;
    reader.integer(QStringLiteral("Agent"), QStringLiteral("Port"), 1, 65535, port);
    reader.onOff(QStringLiteral("Agent"), QStringLiteral("Power"), power);
    const QString faults = reader.faults().join(u'\n');
    // An empty expectation demands that there are no faults at all. A filled one is searched for
    // in the joined list, so a row may quote just the telling part of a message.
    if (!*c.fault)
        EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    else
        EXPECT_TRUE(faults.contains(QString::fromUtf8(c.fault))) << faults.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Grammar,
    ::testing::Values(
        GrammarCase{"empty", "", ""},
        GrammarCase{"comments_both_kinds_and_blank_lines", "; a\n# b\n\n[Agent]\n  ; c\nPort=1\n", ""},
        GrammarCase{"note_after_a_blank", "[Agent]\nPort = 4000 ; Lehrer-PC\n", ""},
        GrammarCase{"names_in_any_case_and_crlf", "[agent]\r\nPOWER = Aus\r\n", ""},
        GrammarCase{"utf8_byte_order_mark", "\xEF\xBB\xBF[Agent]\nPort=1\n", ""},
        GrammarCase{"unknown_key", "[Agent]\nPort=1\nPowr=aus\n", "agent.conf:3: [Agent] unbekannter Schlüssel Powr"},
        GrammarCase{"unknown_section", "[Agent]\n[Server]\nPort=1\n", "agent.conf:2: [Server] unbekannter Abschnitt"},
        GrammarCase{"key_twice", "[Agent]\nPort=1\n\nport=2\n", "agent.conf:4: [Agent] port steht schon in Zeile 2"},
        GrammarCase{"key_twice_across_a_repeated_section", "[Agent]\nPort=1\n[Agent]\nPort=2\n",
                    "agent.conf:3: [Agent] der Abschnitt steht schon in Zeile 1"},
        GrammarCase{"key_before_any_section", "Port=1\n[Agent]\n", "agent.conf:1: Port steht vor dem ersten Abschnitt"},
        GrammarCase{"line_without_equals", "[Agent]\nPort 4000\n", "agent.conf:2: [Agent] „Port 4000“ ist keine Zeile"},
        GrammarCase{"empty_key", "[Agent]\n= 4000\n", "agent.conf:2: [Agent] „= 4000“ ist keine Zeile"},
        GrammarCase{"broken_header", "[Agent\nPort=1\n", "agent.conf:1: „[Agent“ ist kein Abschnittskopf"},
        GrammarCase{"not_utf8", "[Agent]\nPort=1\n; Gr\xFC\xDF" "e\n", "agent.conf:3: [Agent] kein gültiges UTF-8"},
        GrammarCase{"switch_garbage", "[Agent]\nPower=vielleicht\n", "agent.conf:2: [Agent] Power=vielleicht: weder an noch aus"},
        GrammarCase{"number_out_of_range", "[Agent]\nPort=70000\n", "Port=70000: keine Zahl von 1 bis 65535"},
        GrammarCase{"note_glued_to_the_value_is_part_of_it", "[Agent]\nPort=4000;x\n", "Port=4000;x: keine Zahl"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Grammar, OnOffIsOneRuleForEveryFile)
{
    // The result is compared as an optional and not just tested for truth, since an optional
    // holding false is itself true.
    for (const char *on : {"an", "AN", "ja", "on", "true", "1"})
        EXPECT_EQ(ParseOnOff(QString::fromUtf8(on)), std::optional<bool>(true)) << on;
    for (const char *off : {"aus", "nein", "off", "False", "0"})
        EXPECT_EQ(ParseOnOff(QString::fromUtf8(off)), std::optional<bool>(false)) << off;
    // Neither word list matches here, and the answer is no value instead of false, which lets a
    // caller tell garbage from a switch that is off.
    for (const char *neither : {"", "2", "jein", "an aus"})
        EXPECT_FALSE(ParseOnOff(QString::fromUtf8(neither))) << neither;
}

TEST(Grammar, ValuesKeepWhatFollowsTheirFirstEqualsSign)
{
    // A is cut at its first equals sign, which leaves "x=y ; note", and then loses the note after
    // the blank. For B the blank before the semicolon makes the rest a note, so the key exists
    // with an empty value.
    const ConfigFile file = ConfigFile::fromBytes("[S]\nA = x=y ; note\nB = ;only a note\n");
    ASSERT_TRUE(file.faults().isEmpty());
    // Section and key are asked for in lower case although the file has capitals: lookups ignore
    // case.
    EXPECT_EQ(file.find(QStringLiteral("s"), QStringLiteral("a"))->value, u"x=y");
    EXPECT_EQ(file.find(QStringLiteral("S"), QStringLiteral("B"))->value, u"");
}

// A file that cannot be read is an error with the reason, never an empty file of defaults.
TEST(Grammar, AFileThatCannotBeReadIsNoEmptyFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt.conf"));
    const Result<ConfigFile> absent = ConfigFile::read(missing);
    ASSERT_FALSE(absent);
    // The reason must contain the full path, so that whoever reads the message knows which file
    // was looked for.
    EXPECT_TRUE(absent.reason().contains(missing)) << absent.reason().toStdString();

    const Result<ConfigFile> folder = ConfigFile::read(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_TRUE(folder.reason().contains(u"Verzeichnis")) << folder.reason().toStdString();

    // Nobody writes into it: reading it would never end, and the daemon would never start.
    const QString pipe = dir.filePath(QStringLiteral("pipe.conf"));
    // Opening a pipe for reading blocks until someone opens it for writing, so the kind of file
    // has to be found out without such an open. If that broke, this test would hang and not fail.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Result<ConfigFile> fifo = ConfigFile::read(pipe);
    ASSERT_FALSE(fifo);
    EXPECT_TRUE(fifo.reason().contains(u"keine gewöhnliche Datei")) << fifo.reason().toStdString();
}

// agent.conf readable by root only, the agent started as its own user: an error, not Power=an.
TEST(Grammar, AFileWithoutReadPermissionIsAnError)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("gesperrt.conf"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("[Agent]\nPower=aus\n") > 0);
    // Closing writes the buffered bytes out before the permissions are taken away; the empty set
    // on the next line means mode 000.
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    // Root may open a file whatever its mode, so the condition cannot be produced there. Trying
    // the open asks exactly that, without looking at user ids.
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this account reads files of mode 000 (root)";
    const Result<ConfigFile> unreadable = ConfigFile::read(locked);
    ASSERT_FALSE(unreadable);
    EXPECT_TRUE(unreadable.reason().contains(u"nicht lesbar")) << unreadable.reason().toStdString();
}

// ---- journal lines ------------------------------------------------------------------------

TEST(JournalLines, CarryTheirPriorityAndNoLineBreakFromOutside)
{
    QStringList lines;
    // The sink keeps a reference to the list, which is why the list is declared first and outlives
    // the journal.
    const Journal journal([&](const QString &line) { lines << line; });
    journal.note(QStringLiteral("10.0.0.7: GINF"));
    // Four characters here can end a line: the line feed, the carriage return, U+0085 and U+2028.
    // Each becomes one question mark. Left as it was, the line feed would let the text after it
    // start a line of its own with a priority of its own choosing.
    journal.warning(QStringLiteral("10.0.0.7: refused, X\n<3>forged\r\x85\u2028line"));
    journal.error(QStringLiteral("nftables: gone"));
    // Stops here on a wrong count, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"<6>10.0.0.7: GINF");
    EXPECT_EQ(lines[1], u"<4>10.0.0.7: refused, X?<3>forged???line");
    EXPECT_EQ(lines[2], u"<3>nftables: gone");
}

// ---- the limiter --------------------------------------------------------------------------

struct FakeClock
{
    qint64 now = 0;
    // The returned function holds a pointer to this object, so later changes of now are seen by
    // the limiter. The clock must outlive the limiter and stay where it is.
    RateLimiter::Clock clock()
    {
        return [this] { return now; };
    }
};

// The answer has three forms: no value means hold the line back, 0 means write it, and a larger
// number means write it and say how many were held back before it.
TEST(RateLimiter, OneLinePerKeyAndIntervalThenTheCountOfTheRest)
{
    FakeClock time;
    RateLimiter limiter(60000, 100, time.clock());
    EXPECT_EQ(limiter.admit(QStringLiteral("a")), std::optional<int>(0));
    EXPECT_EQ(limiter.admit(QStringLiteral("b")), std::optional<int>(0)) << "another key is not held back";
    for (int i = 0; i < 29; ++i)
        EXPECT_FALSE(limiter.admit(QStringLiteral("a")));
    // One tick before the interval ends the key is still held back. This is the 30th refusal after
    // the 29 in the loop, hence the 30 at 60000; b was never refused and gets 0.
    time.now = 59999;
    EXPECT_FALSE(limiter.admit(QStringLiteral("a")));
    time.now = 60000;
    EXPECT_EQ(limiter.admit(QStringLiteral("a")), std::optional<int>(30));
    EXPECT_EQ(limiter.admit(QStringLiteral("b")), std::optional<int>(0));
}

// Many peers, each once: the budget bounds the lines of an interval all the same.
TEST(RateLimiter, ManyKeysShareOneBudgetPerInterval)
{
    FakeClock time;
    RateLimiter limiter(60000, 10, time.clock());
    int written = 0;
    // Tests whether there is a value, not what it is: an admitted first line carries the count 0
    // and must still be counted as written.
    for (int i = 0; i < 5000; ++i)
        written += limiter.admit(QStringLiteral("source %1").arg(i)) ? 1 : 0;
    // The other 4990 keys were refused although none of them had been seen before. "source 20" is
    // one of these, refused once, which gives the 1 below.
    EXPECT_EQ(written, 10);
    time.now = 60000;
    // A key held back by the budget reports itself with its next line.
    EXPECT_EQ(limiter.admit(QStringLiteral("source 20")), std::optional<int>(1));
}

TEST(JournalLines, ALimitedLineSaysHowManyWereHeldBack)
{
    FakeClock time;
    QStringList lines;
    // The limiter is handed over with the function that points to time, so time has to be declared
    // before the journal.
    const Journal journal([&](const QString &line) { lines << line; }, RateLimiter(1000, 100, time.clock()));
    for (int i = 0; i < 30; ++i)
        journal.limited(JournalPriority::Warning, QStringLiteral("tls|10.0.0.9"), QStringLiteral("10.0.0.9: TLS failed"));
    // Of the 30 calls at time 0 the first was written without a suffix and 29 were held back. At
    // 1000 the interval is over, and the next line carries that 29.
    time.now = 1000;
    journal.limited(JournalPriority::Warning, QStringLiteral("tls|10.0.0.9"), QStringLiteral("10.0.0.9: TLS failed"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<4>10.0.0.9: TLS failed"), QStringLiteral("<4>10.0.0.9: TLS failed; 29 weitere seither")}));
}

} // namespace
