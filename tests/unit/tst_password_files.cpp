#include "base/Settings.h"
#include "room/PasswordFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Drive K of the school share lives in a temporary folder.
class AgentPasswordAtStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.Laufwerke.setFolder(QLatin1Char('K'), share.path());
        settings.PassVomServer = false;
        ASSERT_TRUE(QDir(share.path()).mkpath(QStringLiteral("zeigwart")));
    }
    void writePasswordFile(const QByteArray &content)
    {
        QFile file(share.filePath(QStringLiteral("zeigwart/zw.pass")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir share;
    Settings settings;
};

struct FileCase
{
    const char *content;
    const char *password;
    const char *log;
};

class PasswordFileContent : public AgentPasswordAtStart, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PasswordFileContent, IsTrimmedAndItsLengthReported)
{
    writePasswordFile(GetParam().content);
    const AgentPasswordLoad load = LoadAgentPasswordAtStart(settings);
    EXPECT_EQ(load.password, QByteArray(GetParam().password));
    EXPECT_EQ(load.checkLog, QString::fromUtf8(GetParam().log));
    EXPECT_TRUE(load.missingFileMessage.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PasswordFileContent,
    ::testing::Values(
        FileCase{"0123456789abcdef\r\n", "0123456789abcdef", "ZeigWart-Passwort geladen: K:\\zeigwart\\zw.pass"},
        FileCase{"  0123456789abcdef\t", "0123456789abcdef", "ZeigWart-Passwort geladen: K:\\zeigwart\\zw.pass"},
        FileCase{"0123456789abcde\r\n", "0123456789abcde",
                 "FEHLER? ZeigWart-Passwort hat falsche Länge: K:\\zeigwart\\zw.pass"},
        FileCase{"0123456789abcdef\r\nsecond\r\n", "0123456789abcdef\r\nsecond",
                 "FEHLER? ZeigWart-Passwort hat falsche Länge: K:\\zeigwart\\zw.pass"}));

TEST_F(AgentPasswordAtStart, MissingFileSpeaksOnlyInDebugMode)
{
    for (bool debug : {false, true}) {
        settings.debug = debug;
        const AgentPasswordLoad load = LoadAgentPasswordAtStart(settings);
        EXPECT_TRUE(load.password.isEmpty());
        EXPECT_TRUE(load.checkLog.isEmpty());
        EXPECT_EQ(load.missingFileMessage.isEmpty(), !debug);
        if (debug) {
            EXPECT_EQ(load.missingFileMessage,
                      QStringLiteral("Die Datei mit dem ZeigWart-Passwort wurde nicht gefunden!\r\r"
                                     "K:\\zeigwart\\zw.pass"));
        }
    }
}

TEST_F(AgentPasswordAtStart, NothingIsReadWhenTheServerDeliversOrNoPasswordIsUsed)
{
    writePasswordFile("0123456789abcdef");
    settings.ZWPassWinPfad = QStringLiteral("K:\\zeigwart\\zw.pass");
    for (auto [fromServer, useAuth] : {std::pair{true, true}, std::pair{false, false}}) {
        settings.PassVomServer = fromServer;
        settings.ZeigWartUseAuth = useAuth;
        const AgentPasswordLoad load = LoadAgentPasswordAtStart(settings);
        EXPECT_TRUE(load.password.isNull());
        EXPECT_TRUE(load.checkLog.isEmpty());
        EXPECT_EQ(settings.ZWPassDatei, QStringLiteral("K:\\zeigwart\\zw.pass"));
    }
}

TEST_F(AgentPasswordAtStart, VncTextFileIsOnlyLookedFor)
{
    EXPECT_EQ(CheckVncTextFile(settings),
              QStringLiteral("VNC-Passwort-Text nicht gefunden: K:\\zeigwart\\x11vnc.text\r"));
    QFile file(share.filePath(QStringLiteral("zeigwart/x11vnc.text")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(CheckVncTextFile(settings), QStringLiteral("VNC-Passwort-Text gefunden\r"));
}
} // namespace
