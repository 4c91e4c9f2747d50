// Where the class view was and how large its tiles were, kept in section "Klassenansicht" of
// the per-user file: what is read from malformed values, that saving leaves the rest of the
// file alone, and that the settings overlay and this section never read each other's keys.
#include "common/IniFile.h"
#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "pcs/ClassViewPlace.h"
#include "support/CaseName.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ReadCase
{
    const char *name;
    const char *file;
    QRect geometry;
    int tileWidth;
};

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, Reads)
{
    const ReadCase &c = GetParam();
    const ClassViewPlace place = ReadClassViewPlace(IniFile::fromBytes(QByteArray(c.file)));
    EXPECT_EQ(place.geometry, c.geometry);
    EXPECT_EQ(place.tileWidth, c.tileWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTable,
    ::testing::Values(
        ReadCase{"everything", "[Klassenansicht]\nxpos=-30\nypos=40\nBreite=900\nHoehe=700\nKachelbreite=300\n",
                 {-30, 40, 900, 700}, 300},
        ReadCase{"empty file", "", {}, DefaultTileWidth},
        ReadCase{"a missing height forgets the window", "[Klassenansicht]\nxpos=1\nypos=2\nBreite=900\n", {}, DefaultTileWidth},
        ReadCase{"a zero width", "[Klassenansicht]\nxpos=1\nypos=2\nBreite=0\nHoehe=700\n", {}, DefaultTileWidth},
        ReadCase{"words and huge numbers", "[Klassenansicht]\nxpos=links\nypos=2\nBreite=900\nHoehe=700\nKachelbreite=99999999999\n",
                 {}, DefaultTileWidth},
        ReadCase{"a coordinate beyond any desktop", "[Klassenansicht]\nxpos=1\nypos=2\nBreite=2000000\nHoehe=700\n", {}, DefaultTileWidth},
        ReadCase{"tile widths are clamped", "[Klassenansicht]\nKachelbreite=5\n", {}, MinTileWidth},
        ReadCase{"the button panel's keys are not the view's", "[Programm]\nxpos=5\nypos=6\nThumbnailWidth=300\n", {}, DefaultTileWidth}),
    CaseName());

TEST(ClassViewPlace, SavingKeepsTheRestOfTheFileAndTheOverlayIgnoresIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("; mein Pult\n[Programm]\nSpalten=3\nxpos=12\n");
    }
    const ClassViewPlace first{{50, 60, 1000, 800}, 320};
    ASSERT_TRUE(SaveClassViewPlace(first, path));
    ASSERT_TRUE(SaveClassViewPlace({{70, 80, 900, 700}, 200}, path));
    EXPECT_EQ(LoadClassViewPlace(path), (ClassViewPlace{{70, 80, 900, 700}, 200}));

    const IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Programm"), QStringLiteral("Spalten"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.keys(QStringLiteral("Klassenansicht")).size(), 5); // replaced, not written twice
    EXPECT_TRUE(ini.toBytes().startsWith("; mein Pult\n"));

    // The start reads the button panel's keys of the same file; the view's xpos is not one.
    Settings settings;
    applyUserOverlay(settings, ini);
    EXPECT_EQ(settings.xpos, 12);
    EXPECT_EQ(settings.Spalten, 3);

    // Without a window remembered only the tile width is written.
    const QString second = dir.filePath(QStringLiteral("second.cfg"));
    ASSERT_TRUE(SaveClassViewPlace({QRect(), 400}, second));
    EXPECT_EQ(IniFile::load(second).keys(QStringLiteral("Klassenansicht")), QStringList{QStringLiteral("Kachelbreite")});
}

TEST(ClassViewPlace, NoFileGivesTheDefaultsAndAMissingFolderFails)
{
    QTemporaryDir dir;
    EXPECT_EQ(LoadClassViewPlace(QString()), ClassViewPlace{});
    EXPECT_EQ(LoadClassViewPlace(dir.filePath(QStringLiteral("fehlt.cfg"))), ClassViewPlace{});
    EXPECT_EQ(LoadClassViewPlace(dir.path()), ClassViewPlace{}); // a folder is no file
    QString error;
    EXPECT_FALSE(SaveClassViewPlace({{1, 2, 800, 600}, 240}, dir.filePath(QStringLiteral("gibt/es/nicht.cfg")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
