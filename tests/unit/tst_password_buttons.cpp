// The two password tools of the configuration dialog, driven through the scripted modal seam on
// a temporary drive K.
#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "room/NewPasswords.h"
#include "room/ui/PasswordButtons.h"
#include "support/ScriptedModalUi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString ZwQuestionCaption = QStringLiteral("Zeigwartdaemon / Zeigwart - Passwort neu setzen:");
const QString ZwDone = QStringLiteral(
    "Die beiden Dateien wurden geschrieben.\r\rDer neue md5-Hash muss nun an die Clients verteilt werden.");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PasswordButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("K/zeigwart"));
        settings.ServerIP = QStringLiteral("127.0.0.1");
        settings.TestScreenIP = QStringLiteral("127.0.0.1");
        settings.Laufwerke.setFolder(u'K', dir.filePath(QStringLiteral("K")));
        settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
    }

    QString onK(const char *rest) const { return dir.filePath(QStringLiteral("K/") + QString::fromUtf8(rest)); }

    QTemporaryDir dir;
    Settings settings;
    ScriptedModalUi modal;
};

// ---- new agent password --------------------------------------------------------------------

struct AgentCase
{
    const char *name;
    const char *zwPassWinPfad; // empty: the fixed place
    const char *passwordFile;  // below the folder of drive K
};

class AgentPasswordTest : public PasswordButtonsTest, public ::testing::WithParamInterface<AgentCase>
{
};

TEST_P(AgentPasswordTest, WritesPasswordAndHashFiles)
{
    const AgentCase &c = GetParam();
    QDir(dir.path()).mkpath(QStringLiteral("K/andere"));
    settings.ZWPassWinPfad = QString::fromUtf8(c.zwPassWinPfad);
    settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
    modal.questionAnswers.push_back(true);
    BT_zw_passClick(settings, modal);

    ASSERT_EQ(modal.shown.size(), 2u);
    EXPECT_EQ(modal.shown[0].kind, QStringLiteral("question"));
    EXPECT_EQ(modal.shown[0].caption, ZwQuestionCaption);
    EXPECT_EQ(modal.shown[0].text,
              QStringLiteral("Es wird ein neues ZW-Passwort mit md5-Hash erzeugt und am Server abgespeichert:\r\r")
                  + settings.ZWPassDatei
                  + QStringLiteral("\rK:\\zeigwart\\zw.md5\r\rDanach den neuen md5-Hash an die Clients verteilen!"));
    EXPECT_EQ(modal.messages(), QStringList{ZwDone});

    const QByteArray passwordLine = readAll(onK(c.passwordFile));
    ASSERT_EQ(passwordLine.size(), 18) << passwordLine.constData();
    ASSERT_TRUE(passwordLine.endsWith("\r\n"));
    const QByteArray password = passwordLine.left(16);
    for (char ch : password)
        EXPECT_TRUE(QByteArray(AgentPasswordAlphabet).contains(ch)) << ch;
    // The hash file stays at its fixed place, whatever the password file's path.
    EXPECT_EQ(readAll(onK("zeigwart/zw.md5")),
              QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex() + "\r\n");
    EXPECT_EQ(QFile::permissions(onK(c.passwordFile)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_EQ(QFile::permissions(onK("zeigwart/zw.md5")), QFile::permissions(onK(c.passwordFile)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentPasswordTest,
    ::testing::Values(AgentCase{"FixedPlace", "", "zeigwart/zw.pass"},
                      AgentCase{"OwnPlace", "K:\\andere\\agent.pw", "andere/agent.pw"}),
    [](const ::testing::TestParamInfo<AgentCase> &info) { return std::string(info.param.name); });

TEST_F(PasswordButtonsTest, AgentPasswordNotConfirmedWritesNothing)
{
    QFile old(onK("zeigwart/zw.pass"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("altesPasswort123\r\n");
    old.close();
    BT_zw_passClick(settings, modal); // unscripted: answered with Cancel

    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_EQ(readAll(onK("zeigwart/zw.pass")), QByteArray("altesPasswort123\r\n"));
    EXPECT_FALSE(QFile::exists(onK("zeigwart/zw.md5")));
}

TEST_F(PasswordButtonsTest, AgentPasswordWriteErrorIsReportedWithoutSuccess)
{
    struct Case { const char *name; const char *zwPassWinPfad; bool passwordWritten; };
    const Case cases[] = {
        {"password folder missing", "K:\\fehlt\\zw.pass", false},
        // The password file comes first and stays written when the hash file fails.
        {"hash folder missing", "K:\\andere\\zw.pass", true},
    };
    QDir(dir.path()).mkpath(QStringLiteral("K/andere"));
    QDir(onK("zeigwart")).removeRecursively();
    for (const Case &c : cases) {
        modal.shown.clear();
        settings.ZWPassWinPfad = QString::fromUtf8(c.zwPassWinPfad);
        settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
        modal.questionAnswers.push_back(true);
        BT_zw_passClick(settings, modal);

        ASSERT_EQ(modal.messages().size(), 1) << c.name;
        EXPECT_NE(modal.messages().first(), ZwDone) << c.name;
        EXPECT_TRUE(modal.messages().first().startsWith(QStringLiteral("Fehler!\r\r"))) << c.name;
        EXPECT_TRUE(modal.messages().first().contains(
            c.passwordWritten ? QStringLiteral("K:\\zeigwart\\zw.md5") : settings.ZWPassDatei))
            << c.name;
        EXPECT_EQ(QFile::exists(settings.Laufwerke.toLocalPath(settings.ZWPassDatei)), c.passwordWritten)
            << c.name;
    }
}

// ---- new VNC text password -----------------------------------------------------------------

TEST_F(PasswordButtonsTest, VncPasswordIsStoredPairReversed)
{
    struct Case { const char *entered; QByteArray stored; };
    const Case cases[] = {
        {"abcdefg", "efcdabg\r\n"},
        {"abcdef", "efcdab\r\n"},
        {" a b ", " b a \r\n"}, // not trimmed
        {"", "\r\n"},
    };
    for (const Case &c : cases) {
        modal.shown.clear();
        modal.textAnswers.push_back(QString::fromUtf8(c.entered));
        BT_EditVNCTextClick(settings, modal);

        ASSERT_EQ(modal.shown.size(), 2u) << c.entered;
        EXPECT_EQ(modal.shown[0].kind, QStringLiteral("input"));
        EXPECT_EQ(modal.shown[0].caption, QStringLiteral("X11VNC Passwort-Datei: K:\\zeigwart\\x11vnc.text"));
        EXPECT_EQ(modal.shown[0].text, QStringLiteral("Bitte geben Sie das X11VNC Passwort im Klartext ein"));
        EXPECT_EQ(readAll(onK("zeigwart/x11vnc.text")), c.stored) << c.entered;
        EXPECT_EQ(QFile::permissions(onK("zeigwart/x11vnc.text")) & QFileDevice::ReadOther, 0);
    }
    EXPECT_EQ(modal.messages(),
              QStringList{QStringLiteral(
                  "Das Passwort wurde in der Datei gespeichert:\r\rK:\\zeigwart\\x11vnc.text\r\r"
                  "Bitte überprüfen Sie die Rechte an der Datei am server,\r"
                  "so dass diese nur für die Gruppe \"teachers\" lesbar ist!\r"
                  "Von Windows aus können die Rechte leider nicht korrekt gesetzt werden.")});
}

TEST_F(PasswordButtonsTest, VncPasswordCancelledWritesNothing)
{
    BT_EditVNCTextClick(settings, modal); // unscripted: cancelled
    EXPECT_EQ(modal.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(onK("zeigwart/x11vnc.text")));
}

TEST_F(PasswordButtonsTest, VncPasswordWriteErrorIsReported)
{
    settings.VNCTextWinPfad = QStringLiteral("K:\\fehlt\\x11vnc.text");
    modal.textAnswers.push_back(QStringLiteral("geheim"));
    BT_EditVNCTextClick(settings, modal);

    ASSERT_EQ(modal.messages().size(), 1);
    EXPECT_TRUE(modal.messages().first().startsWith(QStringLiteral("Fehler!\r\r")));
    EXPECT_TRUE(modal.messages().first().contains(QStringLiteral("K:\\fehlt\\x11vnc.text")));
    EXPECT_FALSE(modal.messages().first().contains(QStringLiteral("geheim")));
}
} // namespace
