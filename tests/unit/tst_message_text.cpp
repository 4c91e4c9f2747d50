#include "room/MessageText.h"

#include <gtest/gtest.h>

namespace {
struct SanitizeCase
{
    const char *line;
    const char *expected;
};

class SanitizeMessageTextTable : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeMessageTextTable, BlanksTheSevenAndKeepsTheByteLength)
{
    const SanitizeCase &c = GetParam();
    const QString cleaned = SanitizeMessageText(QString::fromUtf8(c.line));
    EXPECT_EQ(cleaned, QString::fromUtf8(c.expected)) << c.line;
    EXPECT_EQ(cleaned.toUtf8().size(), QByteArray(c.line).size()) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Text, SanitizeMessageTextTable,
    ::testing::Values(SanitizeCase{"\"'`&<\\$", "       "},
                      SanitizeCase{"echo $(rm -rf ~) > x", "echo  (rm -rf ~) > x"},
                      SanitizeCase{"Grüße, Änne! 100 € | ; ( ) * ?", "Grüße, Änne! 100 € | ; ( ) * ?"},
                      SanitizeCase{"a\tb", "a\tb"},
                      SanitizeCase{"", ""}));

TEST(JoinMessageLines, JoinsCleanedLinesWithBackslashN)
{
    EXPECT_EQ(JoinMessageLines({"a", "b", "c"}), QStringLiteral("a\\nb\\nc"));
    EXPECT_EQ(JoinMessageLines({"nur \"eine\""}), QStringLiteral("nur  eine "));
    EXPECT_EQ(JoinMessageLines({}), QString());
    // An empty line in the middle keeps its place.
    EXPECT_EQ(JoinMessageLines({"a", "", "b"}), QStringLiteral("a\\n\\nb"));
}

TEST(MessageLines, AnEmptyTextHasNoLines)
{
    EXPECT_TRUE(MessageLines(QString()).isEmpty());
    EXPECT_EQ(MessageLines(QStringLiteral("a\nb")), (QStringList{"a", "b"}));
}

TEST(ServerTextEncoding, IsStandardBase64OfTheUtf8Bytes)
{
    EXPECT_EQ(ServerTextEncoding(QStringLiteral("a\\nb")), QStringLiteral("YVxuYg=="));
    EXPECT_EQ(ServerTextEncoding(QStringLiteral("ü?>")), QStringLiteral("w7w/Pg=="));
    EXPECT_EQ(ServerTextEncoding(QString()), QString());
}
} // namespace
