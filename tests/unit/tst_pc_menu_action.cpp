// Tags, agent commands and the viewer's argument list of the per-PC menu.
#include "base/Log.h"
#include "base/Settings.h"
#include "pcs/PcMenuAction.h"
#include "base/LoginValues.h"
#include "common/ReversePairs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PcMenuAction, AgentCommands)
{
    Settings settings;
    const struct
    {
        int action;
        bool mitUhr;
        const char *command;
    } cases[] = {
        {0, true, ""}, {1, true, ""}, {2, true, "SPEU"}, {2, false, "SPER"}, {3, true, "FREI"},
        {4, true, "LOUT"}, {5, true, "REBO"}, {6, true, "POFF"}, {7, true, ""}, {-1, true, ""},
    };
    for (const auto &c : cases) {
        settings.mitUhr = c.mitUhr;
        EXPECT_EQ(PcMenuAgentCommand(c.action, settings), QString::fromLatin1(c.command)) << c.action;
    }
    EXPECT_EQ(PcMenuTag(PcMenuAction::PowerOff, 7), 607);
    EXPECT_EQ(PcMenuTag(PcMenuAction::Zeigen, 40), 40);
}

class ViewerLaunchTest : public ::testing::Test
{
protected:
    ViewerLaunchTest()
    {
        settings.debug = true;
        settings.UltraVNCPfad = QStringLiteral("/opt/viewer/vncviewer");
        QObject::connect(&log, &Log::entryWritten, [this](const QString &text) { entries << text; });
    }

    QString writeTextFile(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("x11vnc.text"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    Settings settings;
    LoginValues login;
    Log log{settings};
    QStringList entries;
    QTemporaryDir dir;
};

TEST_F(ViewerLaunchTest, PasswordFromServer)
{
    login.VncPassword = ReversePairs(" geheim7\r");
    const ViewerLaunch view = BuildViewerLaunch(settings, login, QStringLiteral("127.42.1.5"), true, log);
    EXPECT_EQ(view.program, QStringLiteral("/opt/viewer/vncviewer"));
    EXPECT_EQ(view.arguments, (QStringList{QStringLiteral("127.42.1.5:4711"), QStringLiteral("-viewonly"),
                                           QStringLiteral("-password"), QStringLiteral("geheim7")}));
    EXPECT_EQ(view.loggedCommandLine, QStringLiteral("/opt/viewer/vncviewer 127.42.1.5:4711 -viewonly"));

    settings.VNCPort = 5900;
    const ViewerLaunch control = BuildViewerLaunch(settings, login, QStringLiteral("127.42.1.5"), false, log);
    EXPECT_EQ(control.arguments, (QStringList{QStringLiteral("127.42.1.5:5900"), QStringLiteral("-password"),
                                              QStringLiteral("geheim7")}));
    EXPECT_FALSE(control.loggedCommandLine.contains(QStringLiteral("geheim")));
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(ViewerLaunchTest, PasswordFromTextFile)
{
    settings.PassVomServer = false;
    const struct
    {
        const char *name;
        QByteArray content;
        const char *password;
    } cases[] = {
        {"even length, with line end", "efcdab\r\n", "abcdef"},
        {"odd length, with line end", "efcdabg\n", "abcdefg"},
        {"odd length, no line end", "efcdabg", "abcdefg"},
        {"empty file", "", ""},
    };
    for (const auto &c : cases) {
        settings.VNCTextPfadAbsolut = writeTextFile(c.content);
        const ViewerLaunch launch = BuildViewerLaunch(settings, login, QStringLiteral("127.42.1.5"), false, log);
        EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("127.42.1.5:4711"), QStringLiteral("-password"),
                                                 QString::fromLatin1(c.password)}))
            << c.name;
    }
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(ViewerLaunchTest, MissingTextFileStartsWithoutPassword)
{
    settings.PassVomServer = false;
    settings.VNCTextPfadAbsolut = dir.filePath(QStringLiteral("missing.text"));
    const ViewerLaunch launch = BuildViewerLaunch(settings, login, QStringLiteral("127.42.1.5"), true, log);
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("127.42.1.5:4711"), QStringLiteral("-viewonly")}));
    EXPECT_EQ(entries, QStringList{QStringLiteral("FEHLER: Datei nicht gefunden: ") + settings.VNCTextPfadAbsolut});
}

TEST_F(ViewerLaunchTest, UnreadableTextFileGivesEmptyPassword)
{
    settings.PassVomServer = false;
    settings.VNCTextPfadAbsolut = writeTextFile("efcdab\r\n");
    QFile::setPermissions(settings.VNCTextPfadAbsolut, QFileDevice::Permissions());
    QFile probe(settings.VNCTextPfadAbsolut);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    const ViewerLaunch launch = BuildViewerLaunch(settings, login, QStringLiteral("127.42.1.5"), false, log);
    EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("127.42.1.5:4711"), QStringLiteral("-password"), QString()}));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("File handling error occurred: "))) << qPrintable(entries[0]);
}

} // namespace
