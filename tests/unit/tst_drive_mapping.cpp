#include "platform/DriveMapping.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MappingCase
{
    const char *name;
    QString windowsPath;
    QString expected; // "<HOME>" stands for the home folder
};

class DriveMappingTable : public ::testing::TestWithParam<MappingCase> {};

TEST_P(DriveMappingTable, MapsToLocalPaths)
{
    DriveMapping mapping;
    mapping.setFolder(u'K', u"/srv/schule/k"_s);
    mapping.setFolder(u'p', u"/srv/progs/"_s);
    QString expected = GetParam().expected;
    expected.replace(u"<HOME>"_s, QDir::homePath());
    EXPECT_EQ(mapping.toLocalPath(GetParam().windowsPath), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriveMappingTable,
    ::testing::Values(
        MappingCase{"mapped", u"K:\\zeigwart\\x11vnc.text"_s, u"/srv/schule/k/zeigwart/x11vnc.text"_s},
        MappingCase{"lowerCaseLetter", u"k:\\a\\b.txt"_s, u"/srv/schule/k/a/b.txt"_s},
        MappingCase{"setWithLowerCase", u"P:\\wol.exe"_s, u"/srv/progs/wol.exe"_s},
        MappingCase{"driveAlone", u"K:"_s, u"/srv/schule/k"_s},
        MappingCase{"driveRoot", u"K:\\"_s, u"/srv/schule/k"_s},
        MappingCase{"forwardSlashes", u"K:/a/b"_s, u"/srv/schule/k/a/b"_s},
        MappingCase{"trailingSeparator", u"K:\\austeilen\\"_s, u"/srv/schule/k/austeilen"_s},
        MappingCase{"dotDotInside", u"K:\\a\\..\\b"_s, u"/srv/schule/k/b"_s},
        MappingCase{"dotDotToRoot", u"K:\\a\\.."_s, u"/srv/schule/k"_s},
        MappingCase{"dotDotOut", u"K:\\..\\etc\\passwd"_s, u"/dev/null/unmapped-drive-K"_s},
        MappingCase{"dotDotOutDeep", u"K:\\a\\..\\..\\..\\x"_s, u"/dev/null/unmapped-drive-K"_s},
        MappingCase{"homeDefault", u"H:\\.zeiger\\mini_pt.cfg"_s, u"<HOME>/.zeiger/mini_pt.cfg"_s},
        MappingCase{"homeLowerCase", u"h:\\x"_s, u"<HOME>/x"_s},
        MappingCase{"unmapped", u"Q:\\daten\\a.txt"_s, u"/dev/null/unmapped-drive-Q/daten/a.txt"_s},
        MappingCase{"unmappedLowerCase", u"q:"_s, u"/dev/null/unmapped-drive-Q"_s},
        MappingCase{"unmappedDotDot", u"Q:\\..\\..\\etc"_s, u"/dev/null/unmapped-drive-Q"_s},
        MappingCase{"noDriveBackslashes", u"sub\\dir\\f.txt"_s, u"sub/dir/f.txt"_s},
        MappingCase{"noDriveDotDotUntouched", u"..\\a"_s, u"../a"_s},
        MappingCase{"unixPathUntouched", u"/home/samba/progs/x.pass"_s, u"/home/samba/progs/x.pass"_s},
        MappingCase{"digitIsNoDrive", u"1:\\x"_s, u"1:/x"_s},
        MappingCase{"empty", QString(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DriveMapping, HomeCanBeMappedElsewhereAndUnmappedAgain)
{
    DriveMapping mapping;
    EXPECT_EQ(mapping.folder(u'h'), QDir::homePath());
    mapping.setFolder(u'h', u"/srv/home/lehrer"_s);
    EXPECT_EQ(mapping.folder(u'H'), u"/srv/home/lehrer"_s);
    EXPECT_EQ(mapping.toLocalPath(u"H:\\x"_s), u"/srv/home/lehrer/x"_s);
    mapping.setFolder(u'H', QString());
    EXPECT_EQ(mapping.folder(u'H'), QDir::homePath());
    EXPECT_EQ(mapping.folder(u'K'), QString());
}

TEST(DriveMapping, UnmappedPathsCanNeverBeCreated)
{
    DriveMapping mapping;
    const QString path = mapping.toLocalPath(u"Q:\\neu\\ordner"_s);
    EXPECT_FALSE(QDir().mkpath(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
