/*
 * Takes the settings through their whole path: loading the main file, laying a user's file over
 * it, deriving paths, and saving back into an existing text. The helpers walk settingsKeyTable(),
 * whose entries tie a section and key name to a member pointer and a write class, so a key added
 * there is taken up by the default, malformed-value and round-trip checks. Most tests build an
 * expected Settings from the defaults and compare every entry, which also catches a field that
 * changed unasked. Saving is checked on the text itself, down to order and line ends.
 */
#include "common/IniFile.h"
#include "base/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Turns one field into text for comparison and for the failure message. Strings get quotes so that
// an empty value or a stray space can be seen; flags come out as 0 or 1.
QString fieldText(const SettingsKey &entry, const Settings &settings)
{
    return std::visit(
        [&](auto field) {
            // The variant holds pointers to members of different types. Applying the pointer to
            // the given object lets the one lambda serve them all, and the value's type then picks
            // the branch at compile time.
            const auto &value = settings.*field;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return u'"' + value + u'"';
            else
                return QString::number(value);
        },
        entry.field);
}

// Every key of the table compared one by one, so a failure names the key.
void expectSameKeys(const Settings &actual, const Settings &expected)
{
    // EXPECT lets the loop go on, so one run lists all differing keys. A field without an entry in
    // the table is not compared here and needs a check of its own.
    for (const SettingsKey &entry : settingsKeyTable()) {
        EXPECT_EQ(fieldText(entry, actual), fieldText(entry, expected))
            << "[" << entry.section << "] " << entry.name;
    }
}

// Changes every field of the table to a value no default has.
Settings everyKeyChanged()
{
    Settings changed;
    // The counter goes up for each string and number, giving 1001, 1002 and so on, so two mixed-up
    // keys show as different values. Flags are inverted and take no number.
    int n = 1000;
    for (const SettingsKey &entry : settingsKeyTable()) {
        std::visit(
            [&](auto field) {
                auto &value = changed.*field;
                using Value = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>)
                    value = QStringLiteral("Wert %1").arg(++n);
                else if constexpr (std::is_same_v<Value, int>)
                    value = ++n;
                else
                    value = !value;
            },
            entry.field);
    }
    changed.ServerIP = changed.FallbackServerIP = changed.TestScreenIP = QStringLiteral("127.0.0.1");
    // Saving writes VNCTextPfadAbsolut under the key VNCTextPfad. Only with both equal does a
    // saved and reloaded file give back the VNCTextPfad it started from.
    changed.VNCTextPfadAbsolut = changed.VNCTextPfad;
    // Inside the bounds a load keeps (clampLayoutValues), still no default's.
    changed.Skalierung = 150;
    changed.Spalten = 3;
    return changed;
}

// ---- loading the main file ----------------------------------------------------------------

TEST(SettingsFileTest, EmptyOrMissingFileGivesExactlyTheDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emptyPath = dir.filePath(QStringLiteral("leer.cfg"));
    // Opening for writing creates the file; the temporary QFile closes it again at the end of the
    // statement, leaving it empty.
    QFile(emptyPath).open(QIODevice::WriteOnly);

    for (const QString &path : {emptyPath, dir.filePath(QStringLiteral("fehlt.cfg"))}) {
        Settings settings = everyKeyChanged(); // a load must not keep what was there
        loadMainSettingsFile(settings, path);
        expectSameKeys(settings, Settings());
        // Comparing with Settings() alone would still pass if a default were changed by mistake;
        // these literals pin three of them.
        EXPECT_EQ(settings.InternetButton, 1);
        EXPECT_EQ(settings.PCListButton, 13);
        EXPECT_EQ(settings.Spalten, 2);
    }
}

TEST(SettingsFileTest, MalformedNumbersAndFlagsGiveTheirDefaults)
{
    // Two buffers, because the table may mix the sections while each key has to stand below its
    // own heading.
    QByteArray content = "[Programm]\n";
    QByteArray zeigWart = "[ZeigWart]\n";
    for (const SettingsKey &entry : settingsKeyTable()) {
        // Text fields are left out since "true" is a valid value for them. For the others it must
        // count as malformed, for flags too, as those are written 0 and 1.
        if (std::holds_alternative<QString Settings::*>(entry.field))
            continue;
        (QByteArray(entry.section) == "ZeigWart" ? zeigWart : content) += QByteArray(entry.name) + "=true\n";
    }
    Settings settings;
    loadMainSettings(settings, IniFile::fromBytes(content + zeigWart));
    expectSameKeys(settings, Settings());
}

TEST(SettingsFileTest, ReadsEveryKindOfKeyFromItsSection)
{
    // One text for several rules. Section and key names match in any letter case, spaces around
    // the equals sign are dropped, and $00FF0000 is read as hexadecimal. Port and UseAuth appear
    // in two sections and must reach different fields. The second [Programm] block continues the
    // first, so WakeOnLANVisible still counts.
    const IniFile ini = IniFile::fromBytes(
        "; Raum 101\r\n"
        "[PROGRAMM]\r\n"
        "name = Raum 101\r\n"
        "Port=9000\r\n"
        "UseAuth=2\r\n"
        "Hintergrundfarbe=$00FF0000\r\n"
        "DEBUG=1\r\n"
        "FixedPosition=0\r\n"
        "ServerIP=127.0.0.1\r\n"
        "TestScreenIP=127.0.0.2\r\n"
        "SSLTrustStore=/etc/ssl/schule.pem\r\n"
        "[ZeigWart]\r\n"
        "Port=9999\r\n"
        "UseAuth=0\r\n"
        "ZWPassWinPfad=K:\\zw\\zw.pass\r\n"
        "[Programm]\r\n"
        "WakeOnLANVisible=0\r\n");
    Settings settings;
    loadMainSettings(settings, ini);

    // Starts from the defaults, so a key absent from the text must come out unchanged.
    Settings expected;
    expected.Name = QStringLiteral("Raum 101");
    expected.Port = 9000;
    expected.UseAuth = 2;
    expected.Hintergrundfarbe = 0xFF0000;
    expected.debug = true;
    expected.FixedPosition = false;
    expected.ServerIP = QStringLiteral("127.0.0.1");
    expected.TestScreenIP = QStringLiteral("127.0.0.2");
    expected.SSLTrustStore = QStringLiteral("/etc/ssl/schule.pem");
    expected.ZeigWartPort = 9999;
    // The same key name has two types: a number in [Programm], where 2 is kept, and a flag in
    // [ZeigWart].
    expected.ZeigWartUseAuth = false;
    expected.ZWPassWinPfad = QStringLiteral("K:\\zw\\zw.pass");
    expected.WakeOnLANVisible = false;
    expectSameKeys(settings, expected);
}

TEST(SettingsFileTest, SingleLetterKeysOfTheDriveSectionMapDrives)
{
    // Only K and h map a drive, and the lower-case h is found as H. KL has two letters, 1 is no
    // letter, one M line is a comment and the other stands in the wrong section.
    const IniFile ini = IniFile::fromBytes("[Laufwerke]\n"
                                           "K = /srv/schule/k\n"
                                           "h=/home/lehrer\n"
                                           "KL=/falsch\n"
                                           "1=/falsch\n"
                                           "; M=/falsch\n"
                                           "[Programm]\n"
                                           "M=/falsch\n");
    Settings settings;
    loadMainSettings(settings, ini);
    EXPECT_EQ(settings.Laufwerke.folder(u'K'), QStringLiteral("/srv/schule/k"));
    EXPECT_EQ(settings.Laufwerke.folder(u'H'), QStringLiteral("/home/lehrer"));
    // An empty folder means that the letter isn't mapped. Asking for L as well shows that KL was
    // not taken by its last letter.
    EXPECT_EQ(settings.Laufwerke.folder(u'M'), QString());
    EXPECT_EQ(settings.Laufwerke.folder(u'L'), QString());
}

// ---- per-user overlay ---------------------------------------------------------------------

struct OverlayCase
{
    const char *name;
    const char *userFile;
    std::function<void(Settings &)> expectedChanges; // relative to the main file's values
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const OverlayCase &c, std::ostream *os)
{
    *os << c.name;
}

class OverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTest, TakesOnlyThePanelKeys)
{
    Settings main;
    // The main file's thumbnail size of 320 by 240 differs from the default of 200 by 150, so the
    // result shows which of the two a case ended up with.
    loadMainSettings(main, IniFile::fromBytes("[Programm]\nSpalten=5\nxpos=100\nypos=200\n"
                                              "Skalierung=150\nFixedPosition=0\nInternetButton=4\n"
                                              "ThumbnailWidth=320\nThumbnailHeight=240\ndebug=1\n"));
    Settings settings = main;
    applyUserOverlay(settings, IniFile::fromBytes(QByteArray(GetParam().userFile)));

    // Begins with the main file's values, so each case lists only what the overlay changes, and
    // anything else that moves fails the comparison.
    Settings expected = main;
    GetParam().expectedChanges(expected);
    expectSameKeys(settings, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayTest,
    ::testing::Values(
        OverlayCase{"OnlySpalten", "[Programm]\nSpalten=3\n",
                    [](Settings &e) {
                        e.Spalten = 3;
                        // A user file without a thumbnail size does not keep the main file's 320
                        // by 240: both values go back to the defaults. Spalten and the other panel
                        // keys behave differently and keep the main value when absent.
                        e.ThumbnailWidth = 200;
                        e.ThumbnailHeight = 150;
                    }},
        OverlayCase{"EveryPanelKey",
                    "[Programm]\nxpos=1\nypos=2\nFixedPosition=1\nInternetButton=13\nIntranetButton=12\n"
                    "URLFilterButton=11\nScreenLockButton=10\nDruckerButton=0\nWLANButton=8\n"
                    "AusteilenButton=7\nEinsammelnButton=6\nNachrichtButton=5\nPowerButton=4\n"
                    "BefehlButton=3\nWOLButton=2\nPCListButton=1\nSpalten=1\nSkalierung=80\n"
                    "ThumbnailWidth=100\nThumbnailHeight=75\n",
                    [](Settings &e) {
                        e.xpos = 1;
                        e.ypos = 2;
                        e.FixedPosition = true;
                        // The file gives the buttons in reverse: the first function gets 13, the
                        // second 12, and the last, PCListButton, 1.
                        for (int f = 1; f <= PanelFunctionCount; ++f)
                            *buttonOrderField(e, f) = PanelFunctionCount + 1 - f;
                        // Set after the loop because the loop has just given this button 13 + 1 -
                        // 5 = 9, while the file says 0.
                        e.DruckerButton = 0;
                        e.Spalten = 1;
                        e.Skalierung = 80;
                        e.ThumbnailWidth = 100;
                        e.ThumbnailHeight = 75;
                    }},
        OverlayCase{"OtherKeysIgnored",
                    "[Programm]\ndebug=0\nName=Fremd\nHeightWin=500\n[ZeigWart]\nxpos=7\n",
                    [](Settings &e) {
                        // None of the keys in this user file is taken: three of them aren't panel
                        // keys, and xpos stands in the wrong section. What remains is the
                        // thumbnail size going back to its default, which happens for any user
                        // file that doesn't set it.
                        e.ThumbnailWidth = 200;
                        e.ThumbnailHeight = 150;
                    }},
        OverlayCase{"MalformedKeepsMainValue", "[Programm]\nxpos=links\nThumbnailWidth=breit\n",
                    [](Settings &e) {
                        // The malformed xpos keeps the main file's 100.
                        e.ThumbnailWidth = 200; // falls back to the default size, not the main file
                        e.ThumbnailHeight = 150;
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsFileTest, MissingUserFileChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Settings settings;
    settings.ThumbnailWidth = 320;
    // A missing file differs from an empty one: the overlay isn't applied at all, so even the
    // return to the default thumbnail size doesn't happen and 320 stays.
    EXPECT_EQ(applyUserOverlayFile(settings, dir.filePath(QStringLiteral("mini_pt.cfg"))), OverlayLoad::Missing);
    EXPECT_EQ(settings.ThumbnailWidth, 320);

    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Programm]\nSpalten=3\n");
    // Closed before loading, since the text may still sit in the buffer of the QFile.
    file.close();
    EXPECT_EQ(applyUserOverlayFile(settings, path), OverlayLoad::Applied);
    EXPECT_EQ(settings.Spalten, 3);
    // The file now exists but names no width, so 320 gives way to the default of 200.
    EXPECT_EQ(settings.ThumbnailWidth, 200);
}

// ---- derived values -----------------------------------------------------------------------

struct PathCase
{
    const char *configured;
    const char *expected; // "<dir>" stands for the program folder
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << '"' << c.configured << '"';
}

// Ends with a slash because the expected paths are formed by plain joining: "<dir>x11vnc.text"
// becomes /opt/minipt/x11vnc.text.
const QString programDir = QStringLiteral("/opt/minipt/");

// A text without the marker passes through unchanged, which is how the tables express paths that
// must be left alone and empty results.
QString withDir(const char *text)
{
    return s(text).replace(QStringLiteral("<dir>"), programDir);
}

class VncTextPathTest : public ::testing::TestWithParam<PathCase> {};

// For this key, drive letters and leading backslashes don't count as absolute: D:\x11vnc.text gets
// the program folder put in front. An empty path stays empty instead of becoming the folder
// itself.
TEST_P(VncTextPathTest, OnlyLeadingSlashIsAbsolute)
{
    Settings settings;
    settings.VNCTextPfad = s(GetParam().configured);
    deriveSettingsPaths(settings, programDir);
    EXPECT_EQ(settings.VNCTextPfadAbsolut, withDir(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, VncTextPathTest,
                         ::testing::Values(PathCase{"x11vnc.text", "<dir>x11vnc.text"},
                                           PathCase{"D:\\x11vnc.text", "<dir>D:\\x11vnc.text"},
                                           PathCase{"\\\\server\\x11vnc.text", "<dir>\\\\server\\x11vnc.text"},
                                           PathCase{"/home/samba/x11vnc.text", "/home/samba/x11vnc.text"},
                                           PathCase{"", ""}));

class WolPathTest : public ::testing::TestWithParam<PathCase> {};

// Unlike VNCTextPfad, this path may also be absolute in the Windows manner. Trimming comes first,
// so the leading space in " D:/wol.exe" doesn't make it relative, and the trimmed text is stored
// back into WOLPfad as well.
TEST_P(WolPathTest, TrimsThenKeepsAbsolutePaths)
{
    Settings settings;
    settings.WOLPfad = s(GetParam().configured);
    deriveSettingsPaths(settings, programDir);
    EXPECT_EQ(settings.WOLPfadAbsolut, withDir(GetParam().expected));
    EXPECT_EQ(settings.WOLPfad, s(GetParam().configured).trimmed());
}

// A drive letter counts only with a separator after the colon, so D:wol.exe and D: are still put
// below the program folder. Three spaces trim to nothing and give an empty path, not the folder.
INSTANTIATE_TEST_SUITE_P(Table, WolPathTest,
                         ::testing::Values(PathCase{"tools\\wol.exe", "<dir>tools\\wol.exe"},
                                           PathCase{"  wol.exe \t", "<dir>wol.exe"},
                                           PathCase{"D:\\wol.exe", "D:\\wol.exe"},
                                           PathCase{" D:/wol.exe", "D:/wol.exe"},
                                           PathCase{"\\\\server\\wol.exe", "\\\\server\\wol.exe"},
                                           PathCase{"/usr/bin/wol", "/usr/bin/wol"},
                                           PathCase{"D:wol.exe", "<dir>D:wol.exe"},
                                           PathCase{"D:", "<dir>D:"},
                                           PathCase{"   ", ""}));

TEST(SettingsFileTest, AgentPasswordFileFallsBackToFixedPath)
{
    Settings settings;
    deriveSettingsPaths(settings, programDir);
    EXPECT_EQ(settings.ZWPassDatei, QStringLiteral("K:\\zeigwart\\zw.pass"));
    // Deriving again after a change must replace the earlier result, so the fixed path from the
    // first call may not stick.
    settings.ZWPassWinPfad = QStringLiteral("H:\\eigen\\zw.pass");
    deriveSettingsPaths(settings, programDir);
    EXPECT_EQ(settings.ZWPassDatei, QStringLiteral("H:\\eigen\\zw.pass"));
}

class HomeConfigPathTest : public ::testing::TestWithParam<PathCase> {};

// A separator is added only where the folder has none at its end, and it is a backslash for
// H:\.zeiger. An empty folder gives an empty path, not a bare file name that would point into the
// current folder.
TEST_P(HomeConfigPathTest, AppendsFileName)
{
    Settings settings;
    settings.HomeIniWindowsPfad = s(GetParam().configured);
    EXPECT_EQ(HomeConfigFilePath(settings), s(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, HomeConfigPathTest,
                         ::testing::Values(PathCase{"", ""},
                                           PathCase{"H:\\.zeiger", "H:\\.zeiger\\mini_pt.cfg"},
                                           PathCase{"H:\\.zeiger\\", "H:\\.zeiger\\mini_pt.cfg"},
                                           PathCase{"/home/lehrer/.zeiger/", "/home/lehrer/.zeiger/mini_pt.cfg"}));

// ---- saving -------------------------------------------------------------------------------

// The administrator's save into a hand-kept file: keys already there change in place, the
// others follow the save order at the end of their section, and nothing else is touched.
TEST(SettingsSaveTest, AdministratorWritesAdminAndUserKeysInOrder)
{
    // SPALTEN is in capitals with spaces around the equals sign: the save has to find it in spite
    // of the case and change the value only, giving "SPALTEN = 4". The blank line and comment
    // ahead of [Laufwerke] show whether new keys land in the right place.
    const IniFile before = IniFile::fromBytes("; Konfiguration Raum 101\r\n"
                                              "[Programm]\r\n"
                                              "Name=Raum 101\r\n"
                                              "SPALTEN = 2\r\n"
                                              "Unbekannt=bleibt\r\n"
                                              "debug=1\r\n"
                                              "ServerIP=127.0.0.1\r\n"
                                              "\r\n"
                                              "; Laufwerke dieses Rechners\r\n"
                                              "[Laufwerke]\r\n"
                                              "K=/srv/k\r\n");
    Settings settings;
    settings.Name = QStringLiteral("Anders");      // never written
    settings.ServerIP = QStringLiteral("127.0.0.9"); // derived at start, never written
    settings.Spalten = 4;
    settings.debug = false;
    settings.WakeOnLANVisible = false;
    settings.VNCTextPfad = QStringLiteral("x11vnc.text");
    // This is the value saved under VNCTextPfad, in its absolute form; the relative text from the
    // line above doesn't reach the file.
    settings.VNCTextPfadAbsolut = QStringLiteral("/srv/vnc/x11vnc.text");
    settings.HomeIniPfad = QStringLiteral("/home/%u/.zeiger/");
    settings.HomeIniWindowsPfad = QStringLiteral("H:\\.zeiger\\");
    settings.DruckerButton = 0;

    IniFile ini = before;
    saveSettings(settings, ini, SaveScope::MainFile, PerUserFolderKeys::Write);
    // The whole text is compared, so order, line ends and untouched lines are all fixed. New keys
    // go behind the last key of [Programm], before the blank line, and take the CRLF ends of the
    // file. The missing [ZeigWart] section is added at the end after a blank line. A key newly
    // added to the save order needs its line here, at the same place.
    EXPECT_EQ(QString::fromUtf8(ini.toBytes()), QStringLiteral(
        "; Konfiguration Raum 101\r\n"
        "[Programm]\r\n"
        "Name=Raum 101\r\n"
        "SPALTEN = 4\r\n"
        "Unbekannt=bleibt\r\n"
        "debug=0\r\n"
        "ServerIP=127.0.0.1\r\n"
        "StatusBarVisible=1\r\n"
        "MenueVisible=0\r\n"
        "WechselnVisible=0\r\n"
        "ZweitraumVisible=0\r\n"
        "PCMenueVNCVisible=0\r\n"
        "ScreenMenueVNCVisible=0\r\n"
        "PCMenueSperrVisible=0\r\n"
        "PCMenuePowerlVisible=0\r\n"
        "LoginsAbfragen=1\r\n"
        "GetinfoAbfragen=0\r\n"
        "GetScreenAbfragen=0\r\n"
        "PassVomServer=1\r\n"
        "WakeOnLANVisible=0\r\n"
        "UseSSL=0\r\n"
        "VNCTextWinPfad=K:\\zeigwart\\x11vnc.text\r\n"
        "VNCTextPfad=/srv/vnc/x11vnc.text\r\n"
        "UltraVNCPfad=C:\\Program Files\\uvnc bvba\\UltraVNC\\vncviewer.exe\r\n"
        "WOLPfad=wol.exe\r\n"
        "ResetRoomOnStart=0\r\n"
        "ResetRoomOnEnd=0\r\n"
        "ServerWOL=0\r\n"
        "ServerProxy=0\r\n"
        "ServerProxyPower=0\r\n"
        "SocketTimeout_SE=500\r\n"
        "TCPTimeout_SE=5000\r\n"
        "SocketTimeout_CL=200\r\n"
        "TCPTimeout_CL=500\r\n"
        "Netzwerk_delayTime=100\r\n"
        "WOLDelay=1000\r\n"
        "LoginLoop=20000\r\n"
        "GetInfoLoop=2600\r\n"
        "HeightWin=0\r\n"
        "HomeIniPfad=/home/%u/.zeiger/\r\n"
        "HomeIniWindowsPfad=H:\\.zeiger\\\r\n"
        "xpos=-20\r\n"
        "ypos=30\r\n"
        "Skalierung=100\r\n"
        "FixedPosition=1\r\n"
        "InternetButton=1\r\n"
        "IntranetButton=2\r\n"
        "URLFilterButton=3\r\n"
        "ScreenLockButton=4\r\n"
        "DruckerButton=0\r\n"
        "WLANButton=6\r\n"
        "AusteilenButton=7\r\n"
        "EinsammelnButton=8\r\n"
        "NachrichtButton=9\r\n"
        "PowerButton=10\r\n"
        "BefehlButton=11\r\n"
        "WOLButton=12\r\n"
        "PCListButton=13\r\n"
        "ThumbnailHeight=150\r\n"
        "ThumbnailWidth=200\r\n"
        "\r\n"
        "; Laufwerke dieses Rechners\r\n"
        "[Laufwerke]\r\n"
        "K=/srv/k\r\n"
        "\r\n"
        "[ZeigWart]\r\n"
        "SendeNachrichtVisible=1\r\n"
        "SendeBefehlVisible=0\r\n"
        "mitUhr=1\r\n"
        "Verbindungen=41\r\n"));
}

TEST(SettingsSaveTest, PerUserFileGetsOnlyUserKeys)
{
    // debug stays 1 although the settings say false, because it isn't a user key and the line
    // belongs to whoever wrote it. For the same reason no [ZeigWart] section is added.
    IniFile ini = IniFile::fromBytes("; eigene Einstellungen\n"
                                     "[Programm]\n"
                                     "debug=1\n"
                                     "Spalten=2\n"
                                     "Eigenes=x\n");
    Settings settings;
    settings.Spalten = 3;
    settings.debug = false;
    settings.ThumbnailWidth = 320;
    saveSettings(settings, ini, SaveScope::PerUserFile);
    EXPECT_EQ(QString::fromUtf8(ini.toBytes()), QStringLiteral(
        "; eigene Einstellungen\n"
        "[Programm]\n"
        "debug=1\n"
        "Spalten=3\n"
        "Eigenes=x\n"
        "xpos=-20\n"
        "ypos=30\n"
        "Skalierung=100\n"
        "FixedPosition=1\n"
        "InternetButton=1\n"
        "IntranetButton=2\n"
        "URLFilterButton=3\n"
        "ScreenLockButton=4\n"
        "DruckerButton=5\n"
        "WLANButton=6\n"
        "AusteilenButton=7\n"
        "EinsammelnButton=8\n"
        "NachrichtButton=9\n"
        "PowerButton=10\n"
        "BefehlButton=11\n"
        "WOLButton=12\n"
        "PCListButton=13\n"
        "ThumbnailHeight=150\n"
        "ThumbnailWidth=320\n"));
}

TEST(SettingsSaveTest, ClearedPerUserFolderRemovesBothKeys)
{
    // The second key is in lower case to show that removal ignores case as well. The comment at
    // the end tests where new keys go: behind the last key and so ahead of it.
    IniFile ini = IniFile::fromBytes("[Programm]\nHomeIniPfad=/home/x/\nhomeiniwindowspfad=H:\\x\\\n"
                                     "Spalten=2\n; Ende\n");
    Settings settings;
    saveSettings(settings, ini, SaveScope::MainFile, PerUserFolderKeys::Remove);
    EXPECT_FALSE(ini.contains(QStringLiteral("Programm"), QStringLiteral("HomeIniPfad")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Programm"), QStringLiteral("HomeIniWindowsPfad")));
    // The two removed lines leave no gap: Spalten follows the heading directly.
    EXPECT_TRUE(ini.toBytes().startsWith("[Programm]\nSpalten=2\nStatusBarVisible=1\n"));
    EXPECT_TRUE(ini.toBytes().endsWith("ThumbnailWidth=200\n; Ende\n\n[ZeigWart]\n"
                                       "SendeNachrichtVisible=1\nSendeBefehlVisible=0\nmitUhr=1\nVerbindungen=41\n"));
}

// Saving every key with a changed value and loading the file again brings back exactly the
// written keys; keys nobody writes come back as defaults.
TEST(SettingsSaveTest, SavedFileLoadsBackWrittenKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    const Settings changed = everyKeyChanged();

    // Pairs a save scope with the write classes that it must put into the file.
    struct Scope
    {
        SaveScope scope;
        std::vector<WriteClass> written;
    };
    for (const Scope &scope : {Scope{SaveScope::MainFile, {WriteClass::Admin, WriteClass::User}},
                               Scope{SaveScope::PerUserFile, {WriteClass::User}}}) {
        // Saving leaves keys it doesn't write as they are, so the administrator's keys from the
        // first round would survive in the file and be loaded again in the second.
        QFile::remove(path);
        QString error;
        ASSERT_TRUE(saveSettingsFile(changed, path, scope.scope, PerUserFolderKeys::Write, &error))
            << error.toStdString();
        Settings reloaded;
        loadMainSettingsFile(reloaded, path);

        // Begins with the defaults and takes over the changed value only for entries whose write
        // class belongs to the scope. The comparison thus fails both for a key that was lost and
        // for one that should not have been written.
        Settings expected;
        for (const SettingsKey &entry : settingsKeyTable()) {
            if (std::find(scope.written.begin(), scope.written.end(), entry.write) == scope.written.end())
                continue;
            std::visit([&](auto field) { expected.*field = changed.*field; }, entry.field);
        }
        expectSameKeys(reloaded, expected);
    }
}

TEST(SettingsSaveTest, ReportsWriteFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    // The folder "fehlt" doesn't exist, and saving must not create it but fail with a reason.
    EXPECT_FALSE(saveSettingsFile(Settings(), dir.filePath(QStringLiteral("fehlt/mini_pt.cfg")),
                                  SaveScope::PerUserFile, PerUserFolderKeys::Write, &error));
    EXPECT_FALSE(error.isEmpty());
}
} // namespace

namespace {
// The administrator's file from Windows, saved by the dialog with nothing edited: every byte
// stays, "März" included (it used to become U+FFFD).
TEST(SettingsSaveTest, UnchangedSaveKeepsAWindows1252File)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    // In Windows-1252 the byte E4 is "ä" and DC is "Ü"; followed by plain letters, neither is
    // valid UTF-8. The literal is split after DC because the "b" that follows would otherwise be
    // read as another hexadecimal digit.
    const QByteArray original("[Programm]\r\nServerIP=127.0.0.1\r\nVNCTextWinPfad=K:\\Klassen\\m\xE4rz\\x11vnc.text\r\n"
                              "UltraVNCPfad=C:\\Programme\\\xDC" "bersicht\\vncviewer.exe\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();

    Settings settings;
    // An empty optional means the file was loaded; a failure would carry its reason as text.
    ASSERT_EQ(loadMainSettingsFile(settings, path), std::nullopt);
    EXPECT_EQ(settings.VNCTextWinPfad, QStringLiteral("K:\\Klassen\\märz\\x11vnc.text"));
    // Loading alone doesn't derive paths, and the save writes the absolute field, so it is filled
    // by hand here.
    settings.VNCTextPfadAbsolut = settings.VNCTextPfad;
    QString error;
    ASSERT_TRUE(saveSettingsFile(settings, path, SaveScope::MainFile, PerUserFolderKeys::Write, &error))
        << error.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Only the start is compared, since the keys absent from the original are added behind it.
    EXPECT_TRUE(saved.startsWith(original)) << saved.left(200).toStdString();
    EXPECT_FALSE(saved.contains("\xEF\xBF\xBD")); // no replacement character anywhere
}

TEST(SettingsFileTest, AbsurdLayoutValuesArePulledIntoRange)
{
    Settings settings;
    // The offsets are the limits of a 32-bit int. They still parse as numbers, so the result has
    // to come from the bounds and not from the fallback for malformed values.
    loadMainSettings(settings, IniFile::fromBytes("[Programm]\nSkalierung=100000\nSpalten=2147483647\nHeightWin=99999\n"
                                                  "xpos=-2147483648\nypos=2147483647\n"));
    EXPECT_EQ(settings.Skalierung, MaxSkalierung);
    EXPECT_EQ(settings.Spalten, MaxSpalten);
    EXPECT_EQ(settings.HeightWin, MaxHeightWin);
    EXPECT_EQ(settings.xpos, -MaxWindowOffset);
    EXPECT_EQ(settings.ypos, MaxWindowOffset);
    // The overlay has to apply the bounds too, or a user's file could bring back what the main
    // load had corrected. Here the lower ends are tried: 1 rises to MinSkalierung and -4 to 1.
    applyUserOverlay(settings, IniFile::fromBytes("[Programm]\nSkalierung=1\nSpalten=-4\n"));
    EXPECT_EQ(settings.Skalierung, MinSkalierung);
    EXPECT_EQ(settings.Spalten, 1);
}

TEST(SettingsSaveTest, AnUnreadableFileIsNeitherReadAsDefaultsNorOverwritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in the file's place can't be read as a file by any account, whereas removed
    // permission bits would not stop root.
    const QString folder = dir.filePath(QStringLiteral("mini_pt.cfg"));
    ASSERT_TRUE(QDir().mkdir(folder));
    Settings settings;
    const std::optional<QString> reason = loadMainSettingsFile(settings, folder);
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(QStringLiteral("Verzeichnis"))) << reason->toStdString();
    QString error;
    // Writing here would replace contents that nobody could read with defaults, so the save has to
    // refuse and say why.
    EXPECT_FALSE(saveSettingsFile(settings, folder, SaveScope::MainFile, PerUserFolderKeys::Write, &error));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
} // namespace
