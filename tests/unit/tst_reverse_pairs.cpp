#include "common/ReversePairs.h"

#include <gtest/gtest.h>

namespace {
struct Case
{
    const char *input;
    const char *expected;
};

class ReversePairsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReversePairsTest, RearrangesPairsAndIsItsOwnInverse)
{
    const QByteArray input(GetParam().input);
    const QByteArray result = ReversePairs(input);
    EXPECT_EQ(result, QByteArray(GetParam().expected));
    EXPECT_EQ(result.size(), input.size());
    EXPECT_EQ(ReversePairs(result), input);
}

INSTANTIATE_TEST_SUITE_P(Table, ReversePairsTest,
                         ::testing::Values(Case{"", ""}, Case{"a", "a"}, Case{"ab", "ab"},
                                           Case{"abc", "abc"}, Case{"abcd", "cdab"},
                                           Case{"abcdef", "efcdab"}, Case{"abcdefg", "efcdabg"},
                                           Case{"\xc3\xa4x", "\xc3\xa4x"}));
} // namespace
