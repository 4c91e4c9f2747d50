#include "base/ExampleConfig.h"
#include "common/IniFile.h"

#include "support/ExampleConfigCheck.h"

#include <gtest/gtest.h>

TEST(ExampleConfigTest, CommentsAndKeyTableMatchOneToOne)
{
    EXPECT_TRUE(keysWithoutComment().isEmpty()) << keysWithoutComment().join(u", ").toStdString();
    EXPECT_TRUE(commentsWithoutKey().isEmpty()) << commentsWithoutKey().join(u", ").toStdString();
}

TEST(ExampleConfigTest, EveryCommentIsOneNonEmptyLine)
{
    for (const KeyComment &comment : settingsKeyComments()) {
        const QByteArray text(comment.comment);
        EXPECT_FALSE(text.trimmed().isEmpty()) << comment.name;
        EXPECT_FALSE(text.contains('\n') || text.contains('\r')) << comment.name;
        EXPECT_TRUE(QString::fromUtf8(text).toUtf8() == text) << comment.name << " is not UTF-8";
    }
}

// The same text is the package's /etc/minipt/mini_pt.cfg: its head must not send an administrator
// to the program's folder.
TEST(ExampleConfigTest, HeadNamesEveryPlaceTheConsoleReads)
{
    const QString text = QString::fromUtf8(exampleConfigText());
    const QString head = text.left(text.indexOf(u'['));
    for (const char *place : {"--config", "mini_pt.cfg neben dem", "/etc/minipt/mini_pt.cfg"})
        EXPECT_TRUE(head.contains(QLatin1String(place))) << place << " in " << head.toStdString();
    EXPECT_FALSE(head.contains(u"liegt im Programmordner")) << head.toStdString();
}

TEST(ExampleConfigTest, EveryKeyStandsWithItsDefault)
{
    expectEveryKeyWithItsDefault(IniFile::fromBytes(exampleConfigText()));
}

TEST(ExampleConfigTest, EachKeyStandsOnceBelowItsComment)
{
    const QList<QByteArray> lines = exampleConfigText().split('\n');
    QByteArray section;
    for (const SettingsKey &entry : settingsKeyTable()) {
        const QByteArray keyLine = QByteArray(entry.name) + '=' + defaultValueText(entry).toUtf8();
        int found = -1;
        int count = 0;
        section.clear();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith('['))
                section = lines[i];
            if (lines[i] == keyLine && section == '[' + QByteArray(entry.section) + ']') {
                found = i;
                ++count;
            }
        }
        ASSERT_EQ(count, 1) << "[" << entry.section << "] " << entry.name;
        ASSERT_GT(found, 0);
        EXPECT_EQ(lines[found - 1], "; " + QByteArray(settingsKeyComment(entry))) << entry.name;
    }
}

TEST(ExampleConfigTest, LoadingTheExampleOverChangedSettingsGivesTheDefaults)
{
    Settings settings;
    settings.Name = QStringLiteral("Raum 7");
    settings.UseAuth = 3;
    settings.debug = true;
    settings.ZeigWartPort = 1234;
    settings.WakeOnLANVisible = false;
    loadMainSettings(settings, IniFile::fromBytes(exampleConfigText()));

    const Settings defaults;
    for (const SettingsKey &entry : settingsKeyTable()) {
        std::visit([&](auto field) { EXPECT_EQ(settings.*field, defaults.*field) << entry.name; },
                   entry.field);
    }
}

// A value with blanks around it would lose them on reading: the example must show the default
// exactly as the program holds it.
TEST(ExampleConfigTest, DefaultTextsNeedNoQuoting)
{
    for (const SettingsKey &entry : settingsKeyTable()) {
        const QString text = defaultValueText(entry);
        EXPECT_EQ(text, text.trimmed()) << entry.name;
        EXPECT_FALSE(text.contains(u'\n')) << entry.name;
    }
}
