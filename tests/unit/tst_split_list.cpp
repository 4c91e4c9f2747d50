#include "common/SplitList.h"

#include <gtest/gtest.h>

namespace {
struct SplitCase
{
    const char *text;
    char delimiter;
    QStringList expected;
};

class SplitListTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitListTest, SplitsAsTheServerWritesLists)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(SplitList(QString::fromUtf8(c.text), QLatin1Char(c.delimiter)), c.expected)
        << c.text;
}

using L = QStringList;
INSTANTIATE_TEST_SUITE_P(
    Table, SplitListTest,
    ::testing::Values(
        SplitCase{"", ',', L{}}, SplitCase{"   ", ',', L{}},
        SplitCase{"a,b,c", ',', L{"a", "b", "c"}},
        SplitCase{"a b\tc", ',', L{"a", "b", "c"}},               // white space separates too
        SplitCase{" a , b ", ',', L{"a", "b"}},
        SplitCase{"a,,b", ',', L{"a", "", "b"}},                  // empty item between two commas
        SplitCase{",a", ',', L{"", "a"}},                         // leading comma gives an empty item
        SplitCase{"a,", ',', L{"a", ""}},                         // trailing comma adds one empty item
        SplitCase{"\"R 1, alt\",R2", ',', L{"R 1, alt", "R2"}},   // quotes group blanks and commas
        SplitCase{"\"say \"\"hi\"\"\"", ',', L{"say \"hi\""}},    // doubled quote stands for one
        SplitCase{"\"open", ',', L{"open"}},                      // unterminated quote runs to the end
        SplitCase{"pc1,max pc2,- pc3,anna", ' ', L{"pc1,max", "pc2,-", "pc3,anna"}},
        SplitCase{"room,on,off,on,45", ',', L{"room", "on", "off", "on", "45"}}));

TEST(JoinCommaText, QuotesOnlyWhatNeedsItAndRoundTrips)
{
    const QStringList items{"plain", "with space", "a,b", "say \"x\"", ""};
    const QString joined = JoinCommaText(items);
    EXPECT_EQ(joined, QStringLiteral("plain,\"with space\",\"a,b\",\"say \"\"x\"\"\","));
    EXPECT_EQ(SplitList(joined, QLatin1Char(',')), items);
}
} // namespace
