#include "base/AdminRule.h"

#include <gtest/gtest.h>

namespace {
struct AdminCase
{
    const char *adminUsers;
    const char *user;
    bool expected;
};

class AdminRuleTest : public ::testing::TestWithParam<AdminCase> {};

TEST_P(AdminRuleTest, DecidesByExactName)
{
    const AdminCase &c = GetParam();
    EXPECT_EQ(IsAdminUser(QString::fromUtf8(c.adminUsers), QString::fromUtf8(c.user)), c.expected)
        << c.adminUsers << " / " << c.user;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdminRuleTest,
    ::testing::Values(AdminCase{"*", "anyone", true}, AdminCase{"*", "", true},
                      AdminCase{"kursleit, lehrer", "lehrer", true},
                      AdminCase{"kursleit, lehrer", "Lehrer", false}, // case matters
                      AdminCase{"kursleit, lehrer", "kursleit", true},
                      AdminCase{"kursleit lehrer", "lehrer", true}, // a blank ends an item
                      AdminCase{"\"Frau Meier\",x", "Frau Meier", true},
                      AdminCase{"\"Frau Meier\",x", "Frau", false},
                      AdminCase{"*,kursleit", "anyone", false}, // only a lone "*" opens the door
                      AdminCase{"", "", false}, AdminCase{"kursleit", "kursleit2", false},
                      AdminCase{"\" lehrer\t\"", "lehrer", true})); // items are trimmed
} // namespace
