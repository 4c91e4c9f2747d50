// The password files the daemon serves and relays with: a file that cannot be read is said once
// in the journal, not at every one of the many reads a polling round makes, and said again once
// it was readable in between.
#include "peers/server/backends/FileSecrets.h"
#include "peers/server/core/ServerJournal.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FileSecrets, AnUnreadableFileIsJournalledOncePerSpell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList journal;
    const ServerJournal recorder([&journal](const QString &line) { journal << line; });
    const QString agentFile = dir.filePath(QStringLiteral("zw-passwort"));
    const FileSecrets secrets(agentFile, dir.filePath(QStringLiteral("vnc-klartext")), dir.filePath(QStringLiteral("vnc-passwort")),
                              recorder);

    for (int pc = 0; pc < 41; ++pc)
        EXPECT_FALSE(secrets.agentPassword());
    EXPECT_FALSE(secrets.vncPassword());
    ASSERT_EQ(journal.size(), 2) << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal[0].startsWith(QStringLiteral("<4>") + agentFile)) << journal[0].toStdString();

    QFile file(agentFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geheim\n");
    file.close();
    EXPECT_EQ(secrets.agentPassword(), u"geheim");
    ASSERT_TRUE(QFile::remove(agentFile));
    EXPECT_FALSE(secrets.agentPassword());
    EXPECT_FALSE(secrets.agentPassword());
    EXPECT_EQ(journal.size(), 3) << "gone again: said again, once";
}

bool writeLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(line + '\n') == line.size() + 1;
}

// The consoles take the VNC password pair-reversed, as their VNC text file holds it; the
// administrator writes it plain, and an older reversed file still works until then.
TEST(FileSecrets, TheVncPasswordIsWrittenPlainAndServedReversed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList journal;
    const ServerJournal recorder([&journal](const QString &line) { journal << line; });
    const QString plain = dir.filePath(QStringLiteral("vnc-klartext"));
    const QString reversed = dir.filePath(QStringLiteral("vnc-passwort"));
    const FileSecrets secrets(dir.filePath(QStringLiteral("zw-passwort")), plain, reversed, recorder);

    ASSERT_TRUE(writeLine(reversed, "reeccSvnt"));
    EXPECT_EQ(secrets.vncPassword(), u"reeccSvnt");
    EXPECT_EQ(secrets.vncPassword(), u"reeccSvnt");
    ASSERT_EQ(journal.size(), 1) << "the older form is said once: " << journal.join(u'\n').toStdString();
    EXPECT_TRUE(journal[0].contains(plain));

    ASSERT_TRUE(writeLine(plain, "vncSecret"));
    EXPECT_EQ(secrets.vncPassword(), u"reeccSvnt") << "the plain file wins and goes out reversed";
    ASSERT_TRUE(writeLine(plain, "abcdefg"));
    EXPECT_EQ(secrets.vncPassword(), u"efcdabg");
    EXPECT_EQ(journal.size(), 1);
}

} // namespace
