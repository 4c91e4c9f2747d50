#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// ---- reading ------------------------------------------------------------------------------

enum class As { Text, Integer, Flag };

struct ReadCase
{
    const char *name;
    const char *content;
    const char *section;
    const char *key;
    As as;
    const char *expected; // text, decimal integer, or "0"/"1" for a flag
};

// Defaults chosen so that a wrongly taken default is visible: text "DEF", integer 777, flag on.
QString readAs(const IniFile &ini, const ReadCase &c)
{
    switch (c.as) {
    case As::Text:
        return ini.readString(s(c.section), s(c.key), QStringLiteral("DEF"));
    case As::Integer:
        return QString::number(ini.readInteger(s(c.section), s(c.key), 777));
    case As::Flag:
        return ini.readBool(s(c.section), s(c.key), true) ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValue)
{
    const ReadCase &c = GetParam();
    const IniFile ini = IniFile::fromBytes(QByteArray(c.content));
    EXPECT_EQ(readAs(ini, c), s(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniReadTest,
    ::testing::Values(
        // names, blanks and comments
        ReadCase{"CaseOfNames", "[programm]\nDEBUG=0\n", "Programm", "debug", As::Flag, "0"},
        ReadCase{"BlanksAroundEquals", "[Programm]\n  Port  =\t 42  \n", "Programm", "Port", As::Integer, "42"},
        ReadCase{"TextTrimmedInside", "[P]\nName =  Raum  101 \n", "P", "Name", As::Text, "Raum  101"},
        ReadCase{"IndentedHeader", "  [ Programm ]  \nName=x\n", "Programm", "Name", As::Text, "x"},
        ReadCase{"CommentedKey", "[P]\n;Port=5\n", "P", "Port", As::Integer, "777"},
        ReadCase{"IndentedComment", "[P]\n   ; Port=5\n", "P", "Port", As::Integer, "777"},
        ReadCase{"NoInlineComments", "[P]\nName=a ; b\n", "P", "Name", As::Text, "a ; b"},
        ReadCase{"FirstEqualsSplits", "[P]\nName=a=b\n", "P", "Name", As::Text, "a=b"},
        ReadCase{"EmptyTextIsNotMissing", "[P]\nName=\n", "P", "Name", As::Text, ""},
        ReadCase{"MissingText", "[P]\nOther=1\n", "P", "Name", As::Text, "DEF"},
        ReadCase{"OtherSectionsKey", "[ZeigWart]\nPort=1\n[Programm]\n", "Programm", "Port", As::Integer, "777"},
        ReadCase{"DuplicateKeyFirstWins", "[P]\nPort=1\nport=2\n", "P", "Port", As::Integer, "1"},
        ReadCase{"RepeatedSection", "[P]\nA=1\n[Q]\n[p]\nB=2\n", "P", "B", As::Integer, "2"},
        ReadCase{"CrLfFile", "[P]\r\nName=x\r\n", "P", "Name", As::Text, "x"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[P]\nPort=3\n", "P", "Port", As::Integer, "3"},
        ReadCase{"Utf8Text", "[P]\nName=Schüler\n", "P", "Name", As::Text, "Schüler"},
        // integers
        ReadCase{"Negative", "[P]\nx=-20\n", "P", "x", As::Integer, "-20"},
        ReadCase{"Plus", "[P]\nx=+7\n", "P", "x", As::Integer, "7"},
        ReadCase{"LeadingZeros", "[P]\nx=007\n", "P", "x", As::Integer, "7"},
        ReadCase{"DollarHex", "[P]\nx=$1f\n", "P", "x", As::Integer, "31"},
        ReadCase{"ZeroXHex", "[P]\nx=0x20000000\n", "P", "x", As::Integer, "536870912"},
        ReadCase{"UpperZeroXHex", "[P]\nx=0XFF\n", "P", "x", As::Integer, "255"},
        ReadCase{"HexMax", "[P]\nx=$7FFFFFFF\n", "P", "x", As::Integer, "2147483647"},
        ReadCase{"HexOverflow", "[P]\nx=$80000000\n", "P", "x", As::Integer, "777"},
        ReadCase{"DollarAlone", "[P]\nx=$\n", "P", "x", As::Integer, "777"},
        ReadCase{"ZeroXAlone", "[P]\nx=0x\n", "P", "x", As::Integer, "777"},
        ReadCase{"BadHexDigit", "[P]\nx=$1G\n", "P", "x", As::Integer, "777"},
        ReadCase{"Int32Max", "[P]\nx=2147483647\n", "P", "x", As::Integer, "2147483647"},
        ReadCase{"Int32Min", "[P]\nx=-2147483648\n", "P", "x", As::Integer, "-2147483648"},
        ReadCase{"AboveInt32", "[P]\nx=2147483648\n", "P", "x", As::Integer, "777"},
        ReadCase{"BelowInt32", "[P]\nx=-2147483649\n", "P", "x", As::Integer, "777"},
        ReadCase{"FarAboveInt64", "[P]\nx=99999999999999999999999\n", "P", "x", As::Integer, "777"},
        ReadCase{"TrailingLetters", "[P]\nx=12abc\n", "P", "x", As::Integer, "777"},
        ReadCase{"InnerBlank", "[P]\nx=1 2\n", "P", "x", As::Integer, "777"},
        ReadCase{"SignAlone", "[P]\nx=-\n", "P", "x", As::Integer, "777"},
        ReadCase{"EmptyInteger", "[P]\nx=\n", "P", "x", As::Integer, "777"},
        ReadCase{"Fraction", "[P]\nx=1.5\n", "P", "x", As::Integer, "777"},
        // flags
        ReadCase{"FlagTrueWordIsDefault", "[P]\ndebug=true\n", "P", "debug", As::Flag, "1"},
        ReadCase{"FlagZero", "[P]\ndebug=0\n", "P", "debug", As::Flag, "0"},
        ReadCase{"FlagTwoIsOn", "[P]\nf=2\n", "P", "f", As::Flag, "1"},
        ReadCase{"FlagMinusOneIsOn", "[P]\nf=-1\n", "P", "f", As::Flag, "1"},
        ReadCase{"FlagHexZero", "[P]\nf=$0\n", "P", "f", As::Flag, "0"},
        ReadCase{"FlagMissing", "", "P", "f", As::Flag, "1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniFileTest, FlagDefaultOffStaysOffForWords)
{
    const IniFile ini = IniFile::fromBytes("[Programm]\ndebug=true\n");
    EXPECT_FALSE(ini.readBool(QStringLiteral("Programm"), QStringLiteral("debug"), false));
}

TEST(IniFileTest, ListsKeysOfASectionOnceInFileOrder)
{
    const IniFile ini = IniFile::fromBytes("[Laufwerke]\nK=/srv/k\n; H=/x\nh=/home/a\nk=/dup\n"
                                           "[Programm]\nZ=1\n[laufwerke]\nM = /m\n");
    EXPECT_EQ(ini.keys(QStringLiteral("LAUFWERKE")),
              (QStringList{QStringLiteral("K"), QStringLiteral("h"), QStringLiteral("M")}));
    EXPECT_TRUE(ini.keys(QStringLiteral("Fehlt")).isEmpty());
}

// ---- writing ------------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    const char *before;
    std::function<void(IniFile &)> edit;
    const char *after;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyWhatIsWritten)
{
    const WriteCase &c = GetParam();
    IniFile ini = IniFile::fromBytes(QByteArray(c.before));
    c.edit(ini);
    EXPECT_EQ(ini.toBytes(), QByteArray(c.after));
}

void write(IniFile &ini, const char *section, const char *key, const char *value)
{
    ini.writeString(s(section), s(key), s(value));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniWriteTest,
    ::testing::Values(
        WriteCase{"InPlaceKeepsNameCaseAndBlanks",
                  "; Kopf\r\n[Programm]\r\n  SPALTEN = 2 \r\nx=1\r\n",
                  [](IniFile &i) { write(i, "programm", "Spalten", "3"); },
                  "; Kopf\r\n[Programm]\r\n  SPALTEN = 3\r\nx=1\r\n"},
        WriteCase{"InPlaceEmptyValue", "[P]\nName=\n", [](IniFile &i) { write(i, "P", "Name", "neu"); },
                  "[P]\nName=neu\n"},
        WriteCase{"DuplicateChangesFirstOnly", "[P]\nPort=1\nPort=2\n",
                  [](IniFile &i) { i.writeInteger(QStringLiteral("P"), QStringLiteral("port"), 9); },
                  "[P]\nPort=9\nPort=2\n"},
        WriteCase{"AppendedAfterLastKeyBeforeTrailingComments",
                  "[Programm]\nx=1\n\n; zum ZeigWart\n[ZeigWart]\nPort=9731\n",
                  [](IniFile &i) { i.writeBool(QStringLiteral("Programm"), QStringLiteral("debug"), true); },
                  "[Programm]\nx=1\ndebug=1\n\n; zum ZeigWart\n[ZeigWart]\nPort=9731\n"},
        WriteCase{"AppendedKeysKeepWriteOrder", "[P]\n[Q]\nq=1\n",
                  [](IniFile &i) {
                      write(i, "P", "b", "2");
                      write(i, "P", "a", "1");
                  },
                  "[P]\nb=2\na=1\n[Q]\nq=1\n"},
        WriteCase{"AppendedToLastSectionWithoutFinalNewline", "[P]\nx=1",
                  [](IniFile &i) { write(i, "P", "y", "2"); }, "[P]\nx=1\ny=2"},
        WriteCase{"InPlaceWithoutFinalNewline", "[P]\nx=1", [](IniFile &i) { write(i, "P", "x", "5"); },
                  "[P]\nx=5"},
        WriteCase{"MissingSectionAddedAtEnd", "[Programm]\r\nx=1\r\n",
                  [](IniFile &i) { i.writeBool(QStringLiteral("ZeigWart"), QStringLiteral("mitUhr"), false); },
                  "[Programm]\r\nx=1\r\n\r\n[ZeigWart]\r\nmitUhr=0\r\n"},
        WriteCase{"MissingSectionAfterBlankEnd", "[P]\nx=1\n\n",
                  [](IniFile &i) { write(i, "Q", "y", "2"); }, "[P]\nx=1\n\n[Q]\ny=2\n"},
        WriteCase{"MissingSectionNoFinalNewline", "[P]\nx=1",
                  [](IniFile &i) { write(i, "Q", "y", "2"); }, "[P]\nx=1\n\n[Q]\ny=2\n"},
        WriteCase{"NewFile", "", [](IniFile &i) { i.writeInteger(QStringLiteral("Programm"), QStringLiteral("xpos"), -20); },
                  "[Programm]\nxpos=-20\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[P]\nx=1\n", [](IniFile &i) { write(i, "P", "x", "2"); },
                  "\xEF\xBB\xBF[P]\nx=2\n"},
        WriteCase{"LineBreakInValueStaysOneLine", "[P]\n",
                  [](IniFile &i) { write(i, "P", "Name", "a\r\n[X]\ndebug=1"); },
                  "[P]\nName=a [X] debug=1\n"},
        WriteCase{"RemoveEveryOccurrence", "[P]\nHomeIniPfad=a\n; bleibt\nhomeinipfad=b\n[Q]\nHomeIniPfad=c\n",
                  [](IniFile &i) { i.removeKey(QStringLiteral("p"), QStringLiteral("HOMEINIPFAD")); },
                  "[P]\n; bleibt\n[Q]\nHomeIniPfad=c\n"},
        WriteCase{"RemoveMissingChangesNothing", "[P]\nx=1\n",
                  [](IniFile &i) { i.removeKey(QStringLiteral("P"), QStringLiteral("y")); }, "[P]\nx=1\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniFileTest, WrittenValueReadsBack)
{
    IniFile ini = IniFile::fromBytes("[P]\nx = 1\n");
    ini.writeString(QStringLiteral("P"), QStringLiteral("x"), QStringLiteral("Grüße"));
    ini.writeInteger(QStringLiteral("P"), QStringLiteral("n"), -2147483647 - 1);
    const IniFile reread = IniFile::fromBytes(ini.toBytes());
    EXPECT_EQ(reread.readString(QStringLiteral("P"), QStringLiteral("x"), {}), QStringLiteral("Grüße"));
    EXPECT_EQ(reread.readInteger(QStringLiteral("P"), QStringLiteral("n"), 0), -2147483647 - 1);
}

// A key added with blanks around its value reads the same before and after a save.
TEST(IniFileTest, AddedValueReadsWithoutSurroundingBlanks)
{
    for (const char *content : {"", "[P]\nx=1\n"}) {
        IniFile ini = IniFile::fromBytes(content);
        ini.writeString(QStringLiteral("P"), QStringLiteral("neu"), QStringLiteral("  wert  "));
        EXPECT_EQ(ini.value(QStringLiteral("P"), QStringLiteral("neu")), QStringLiteral("wert")) << content;
        EXPECT_EQ(IniFile::fromBytes(ini.toBytes()).value(QStringLiteral("P"), QStringLiteral("neu")),
                  QStringLiteral("wert"))
            << content;
    }
}

// Lines the program does not write come back byte for byte, however odd they are.
TEST(IniFileTest, UntouchedLinesSurviveByteForByte)
{
    const QByteArray messy("\xEF\xBB\xBF; Kommentar mit \xFF ung\xFCltigem UTF-8\r\n"
                           "[Programm]\n"
                           "   Name = Raum\t101   \r\n"
                           "kein Schl\xC3\xBC" "ssel\r\n"
                           "\t\r\n"
                           "=nur Wert\n"
                           "[ZeigWart]\r\n"
                           "Port=9731");
    EXPECT_EQ(IniFile::fromBytes(messy).toBytes(), messy);

    IniFile ini = IniFile::fromBytes(messy);
    write(ini, "ZeigWart", "Port", "1234");
    QByteArray expected = messy;
    expected.replace("Port=9731", "Port=1234");
    EXPECT_EQ(ini.toBytes(), expected);
}

// ---- files --------------------------------------------------------------------------------

TEST(IniFileTest, MissingOrUnreadableFileIsEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(IniFile::load(dir.filePath(QStringLiteral("fehlt.cfg"))).toBytes().isEmpty());
    EXPECT_TRUE(IniFile::load(dir.path()).toBytes().isEmpty()); // a folder cannot be read as a file
}

TEST(IniFileTest, SavesAndLoadsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; Raum\r\n[Programm]\r\nSpalten=2\r\n");
    }
    IniFile ini = IniFile::load(path);
    write(ini, "Programm", "Spalten", "3");
    write(ini, "Programm", "debug", "1");
    const Status saved = ini.save(path);
    ASSERT_TRUE(saved) << saved.reason().toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("; Raum\r\n[Programm]\r\nSpalten=3\r\ndebug=1\r\n"));
}

TEST(IniFileTest, SaveReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const IniFile ini = IniFile::fromBytes("[P]\nx=1\n");
    const Status saved = ini.save(dir.filePath(QStringLiteral("kein/ordner/mini_pt.cfg")));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.reason().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("kein"))).exists());
}
} // namespace

// ---- files in the Windows code page ------------------------------------------------------------

namespace {
// A file written on Windows by hand: "März" is the single byte 0xE4, the euro sign 0x80.
const QByteArray Windows1252File("; Pfade f\xFCr den Raum\r\n[Programm]\r\nVNCTextWinPfad=K:\\zeigwart\\m\xE4rz\r\n"
                                 "Name=Raum \x80 1\r\nSpalten=2\r\n");

TEST(IniFileEncoding, Windows1252IsReadAsWindows1252)
{
    const IniFile ini = IniFile::fromBytes(Windows1252File);
    EXPECT_EQ(ini.readString(s("Programm"), s("VNCTextWinPfad"), {}), s("K:\\zeigwart\\märz"));
    EXPECT_EQ(ini.readString(s("Programm"), s("Name"), {}), s("Raum € 1"));
}

TEST(IniFileEncoding, WritingKeepsTheFilesBytesAndEncoding)
{
    IniFile ini = IniFile::fromBytes(Windows1252File);
    // The same values written back, as a save of an unchanged dialog does: not one byte moves.
    write(ini, "Programm", "VNCTextWinPfad", "K:\\zeigwart\\märz");
    write(ini, "Programm", "Name", "Raum € 1");
    EXPECT_EQ(ini.toBytes(), Windows1252File);

    // Changed and added values are written in the file's own code page.
    write(ini, "Programm", "Spalten", "3");
    write(ini, "Programm", "UltraVNCPfad", "C:\\Programme\\Ä");
    QByteArray expected = Windows1252File;
    expected.replace("Spalten=2", "Spalten=3");
    expected += "UltraVNCPfad=C:\\Programme\\\xC4\r\n";
    EXPECT_EQ(ini.toBytes(), expected);
}

TEST(IniFileEncoding, UndefinedBytesSurviveTheRoundTrip)
{
    QByteArray all("[P]\r\nx=");
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        all.append(char(byte));
    all.append("\r\n");
    IniFile ini = IniFile::fromBytes(all);
    ini.writeString(s("P"), s("x"), ini.readString(s("P"), s("x"), {}) + s("!"));
    QByteArray expected = all;
    expected.insert(expected.size() - 2, '!');
    EXPECT_EQ(ini.toBytes(), expected);
}

TEST(IniFileEncoding, ACharacterTheCodePageLacksRefusesTheSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Windows1252File);
    file.close();

    IniFile ini = IniFile::load(path);
    write(ini, "Programm", "UltraVNCPfad", "C:\\Łódź");
    const Status saved = ini.save(path);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.reason().contains(s("UltraVNCPfad"))) << saved.reason().toStdString();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Windows1252File);
}

TEST(IniFileEncoding, Utf8StaysUtf8)
{
    const QByteArray utf8("[Programm]\nName=M\xC3\xA4rz\n");
    IniFile ini = IniFile::fromBytes(utf8);
    EXPECT_EQ(ini.readString(s("Programm"), s("Name"), {}), s("März"));
    write(ini, "Programm", "Skalierung", "Łódź");
    EXPECT_EQ(ini.toBytes(), utf8 + "Skalierung=\xC5\x81\xC3\xB3\x64\xC5\xBA\n");
}

TEST(IniFileTest, UnreadableFileIsReportedNotEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(IniFile::read(dir.filePath(QStringLiteral("fehlt.cfg"))));
    const Result<IniFile> folder = IniFile::read(dir.path());
    EXPECT_FALSE(folder);
    EXPECT_TRUE(folder.reason().contains(s("Verzeichnis"))) << folder.reason().toStdString();
}
} // namespace
