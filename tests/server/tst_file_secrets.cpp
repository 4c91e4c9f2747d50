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
    const FileSecrets secrets(agentFile, dir.filePath(QStringLiteral("vnc-passwort")), recorder);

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

} // namespace
