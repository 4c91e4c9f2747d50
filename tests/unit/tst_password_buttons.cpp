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

#include <sys/stat.h>
#include <unistd.h>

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

void writeBytes(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

// The password and its hash belong together: when one cannot be written, neither changes, and
// the error box says so.
TEST_F(PasswordButtonsTest, AWriteErrorLeavesTheOldPairInPlace)
{
    struct Case
    {
        const char *name;
        const char *zwPassWinPfad;
        const char *failing;
        const char *passwordFile; // below K; its old content, if any, must stay
        bool existedBefore;
    };
    const Case cases[] = {
        {"password folder missing", "K:\\fehlt\\zw.pass", "K:\\fehlt\\zw.pass", "fehlt/zw.pass", false},
        {"hash folder is a file", "K:\\andere\\zw.pass", "K:\\zeigwart\\zw.md5", "andere/zw.pass", true},
        {"new password file goes again", "K:\\andere\\neu.pass", "K:\\zeigwart\\zw.md5", "andere/neu.pass", false},
    };
    QDir(dir.path()).mkpath(QStringLiteral("K/andere"));
    QDir(onK("zeigwart")).removeRecursively();
    writeBytes(onK("zeigwart"), "kein Ordner");
    writeBytes(onK("andere/zw.pass"), "altesPasswort123\r\n");
    for (const Case &c : cases) {
        modal.shown.clear();
        settings.ZWPassWinPfad = QString::fromUtf8(c.zwPassWinPfad);
        settings.ZWPassDatei = zwPassFile(settings.ZWPassWinPfad);
        modal.questionAnswers.push_back(true);
        BT_zw_passClick(settings, modal);

        ASSERT_EQ(modal.messages().size(), 1) << c.name;
        const QString message = modal.messages().first();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Fehler!\r\rDie Datei konnte nicht geschrieben werden:\r\r")
                                       + QString::fromUtf8(c.failing)))
            << c.name << ": " << qPrintable(message);
        EXPECT_TRUE(message.endsWith(QStringLiteral("Beide Dateien sind unverändert:\r") + settings.ZWPassDatei
                                     + QStringLiteral("\rK:\\zeigwart\\zw.md5")))
            << c.name << ": " << qPrintable(message);
        EXPECT_EQ(QFile::exists(onK(c.passwordFile)), c.existedBefore) << c.name;
        if (c.existedBefore) {
            EXPECT_EQ(readAll(onK(c.passwordFile)), QByteArray("altesPasswort123\r\n")) << c.name;
        }
    }
}

gid_t groupOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The administrator gave the files on the share their group and mode, so that the teachers
// (and only they) can read them; a new password changes neither.
TEST_F(PasswordButtonsTest, ANewPairKeepsTheGroupAndModeOfTheOldOne)
{
    const bool root = ::geteuid() == 0;
    const gid_t ownGroup = ::getegid();
    const gid_t passGroup = root ? gid_t(4242) : ownGroup;
    const gid_t hashGroup = root ? gid_t(4243) : ownGroup;
    writeBytes(onK("zeigwart/zw.pass"), "altesPasswort123\r\n");
    writeBytes(onK("zeigwart/zw.md5"), "alt\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(onK("zeigwart/zw.pass")).constData(), uid_t(-1), passGroup), 0);
    ASSERT_EQ(::chown(QFile::encodeName(onK("zeigwart/zw.md5")).constData(), uid_t(-1), hashGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(onK("zeigwart/zw.pass")).constData(), 0660), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(onK("zeigwart/zw.md5")).constData(), 0640), 0);
    modal.questionAnswers.push_back(true);
    BT_zw_passClick(settings, modal);

    EXPECT_EQ(modal.messages(), QStringList{ZwDone});
    EXPECT_NE(readAll(onK("zeigwart/zw.pass")), QByteArray("altesPasswort123\r\n"));
    EXPECT_EQ(groupOf(onK("zeigwart/zw.pass")), passGroup);
    EXPECT_EQ(groupOf(onK("zeigwart/zw.md5")), hashGroup);
    EXPECT_EQ(modeOf(onK("zeigwart/zw.pass")), mode_t(0660));
    EXPECT_EQ(modeOf(onK("zeigwart/zw.md5")), mode_t(0640));
}

// Where the share lets the files be written but not created in their folder, they are
// overwritten in place, as a plain write always could.
TEST_F(PasswordButtonsTest, AFolderClosedForNewFilesStillTakesTheNewPair)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root creates files in any folder, so the closed folder cannot be built";
    writeBytes(onK("zeigwart/zw.pass"), "altesPasswort123\r\n");
    writeBytes(onK("zeigwart/zw.md5"), "alt\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(onK("zeigwart")).constData(), 0555), 0);
    modal.questionAnswers.push_back(true);
    BT_zw_passClick(settings, modal);
    ::chmod(QFile::encodeName(onK("zeigwart")).constData(), 0755);

    EXPECT_EQ(modal.messages(), QStringList{ZwDone});
    const QByteArray password = readAll(onK("zeigwart/zw.pass")).left(16);
    EXPECT_EQ(readAll(onK("zeigwart/zw.md5")),
              QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex() + "\r\n");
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
