#include "room/NewPasswords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return info.st_mode & 07777;
}

TEST(NewAgentPassword, SixteenCharactersOfTheAlphabet)
{
    const QByteArray alphabet(AgentPasswordAlphabet);
    ASSERT_EQ(alphabet.size(), 62);
    const QByteArray first = NewAgentPassword();
    EXPECT_EQ(first.size(), 16);
    for (char c : first)
        EXPECT_TRUE(alphabet.contains(c)) << c;
    EXPECT_NE(NewAgentPassword(), first);
}

// Each of the 62 characters comes up, and none far more or less often than the others.
TEST(NewAgentPassword, EveryCharacterEquallyLikely)
{
    const QByteArray alphabet(AgentPasswordAlphabet);
    std::array<int, 256> counts{};
    constexpr int draws = 2000; // 32000 characters, about 516 of each
    for (int i = 0; i < draws; ++i)
        for (char c : NewAgentPassword())
            ++counts[static_cast<unsigned char>(c)];
    const double expected = draws * 16.0 / 62;
    double chiSquare = 0;
    for (char c : alphabet) {
        const int n = counts[static_cast<unsigned char>(c)];
        EXPECT_GT(n, 0) << c;
        chiSquare += (n - expected) * (n - expected) / expected;
    }
    // 61 degrees of freedom: 120 lies far beyond the 99.999 % point, so this fails only
    // for a skewed source.
    EXPECT_LT(chiSquare, 120.0);
}

TEST(AgentPasswordHash, LowerCaseMd5HexOfExactlyTheBytes)
{
    EXPECT_EQ(AgentPasswordHash(""), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(AgentPasswordHash("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(AgentPasswordHash("AbCdEfGh12345678"),
              QCryptographicHash::hash("AbCdEfGh12345678", QCryptographicHash::Md5).toHex());
}

TEST(WriteOneLineFile, ReplacesTheFileWithOneCrLfLineForOwnerAndGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zw.pass"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\nsecond line\n");
        old.setPermissions(QFileDevice::Permissions(0x7777)); // as open as it gets
    }
    const mode_t oldMask = ::umask(0); // the process's mask must not decide the file mode
    const auto error = WriteOneLineFile(path, "neu");
    ::umask(oldMask);
    ASSERT_FALSE(error.has_value()) << qPrintable(*error);
    EXPECT_EQ(readAll(path), QByteArray("neu\r\n"));
    // The owner's and group's read and write bits stay; nothing for others, nothing to execute.
    EXPECT_EQ(modeOf(path), mode_t(0660));

    const QString fresh = dir.filePath(QStringLiteral("neu.pass"));
    ASSERT_FALSE(WriteOneLineFile(fresh, "").has_value());
    EXPECT_EQ(readAll(fresh), QByteArray("\r\n"));
    EXPECT_EQ(modeOf(fresh), mode_t(0640));
}

TEST(WriteOneLineFile, MissingFolderIsAnErrorAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fehlt/zw.pass"));
    const auto error = WriteOneLineFile(path, "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("fehlt"))).exists());
}
} // namespace
