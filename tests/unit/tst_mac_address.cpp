#include "room/MacAddress.h"

#include <gtest/gtest.h>

namespace {
struct MacCase
{
    const char *text;
    bool valid;
};

class IsValidMacTable : public ::testing::TestWithParam<MacCase> {};

TEST_P(IsValidMacTable, CountsSeparatorsAndHexDigits)
{
    const MacCase &c = GetParam();
    EXPECT_EQ(IsValidMac(QString::fromUtf8(c.text)), c.valid) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Mac, IsValidMacTable,
    ::testing::Values(MacCase{"00:1a:2b:3c:4d:5e", true},
                      MacCase{"00-1A-2B-3C-4D-5E", true},
                      MacCase{"001a2b3c4d5e", true},
                      MacCase{"  00:1A:2B:3C:4D:5E \t\r\n", true},  // upper case with blanks around
                      MacCase{"001a.2b3c.4d5e", true},              // dots are not counted
                      MacCase{"00:1a-2b:3c-4d:5e", true},           // mixed separators count together
                      MacCase{"00:1a:2b:3c:4d", false},             // five groups, 10 hex digits
                      MacCase{"00:1a:2b:3c:4d:5g", false},          // g is no hex digit: 11
                      MacCase{"00:1a:2b:3c4d:5e", false},           // 4 separators
                      MacCase{"00::1a:2b:3c:4d:5e", false},         // 6 separators
                      MacCase{"001a2b3c4d5e6f", false},             // 14 hex digits
                      MacCase{"", false},
                      MacCase{"   ", false},
                      MacCase{"00:1a:2b:3c:4d:5e:", false},
                      MacCase{"ÄÖ:1a:2b:3c:4d:5e:ff", false},       // only ASCII letters are lowered
                      MacCase{"00 1a 2b 3c 4d 5e", true}));         // inner blanks are ignored
} // namespace
