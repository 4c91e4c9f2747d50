// What the agent connections make of the values an administrator may get wrong: none, negative
// and huge numbers of connections, time-outs and pauses.
#include "base/Settings.h"
#include "pcs/AgentLimitsFromSettings.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct LimitCase
{
    const char *name;
    int verbindungen, socketTimeout, tcpTimeout, delay;
    int connections, connectMs, replyMs, pauseMs;
};

class AgentLimitsFromSettings : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AgentLimitsFromSettings, AreSafe)
{
    const LimitCase &c = GetParam();
    Settings settings;
    settings.Verbindungen = c.verbindungen;
    settings.SocketTimeout_CL = c.socketTimeout;
    settings.TCPTimeout_CL = c.tcpTimeout;
    settings.Netzwerk_delayTime = c.delay;
    const AgentLimits limits = ::AgentLimitsFromSettings(settings);
    EXPECT_EQ(limits.connections, c.connections) << c.name;
    EXPECT_EQ(limits.connectMs, c.connectMs) << c.name;
    EXPECT_EQ(limits.replyMs, c.replyMs) << c.name;
    EXPECT_EQ(limits.pauseMs, c.pauseMs) << c.name;
    // Twice the reply time (the picture) must still be a valid timer interval.
    EXPECT_GT(2 * limits.replyMs, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentLimitsFromSettings,
    ::testing::Values(LimitCase{"defaults", 16, 200, 500, 100, 16, 200, 500, 100},
                      LimitCase{"one at a time", 1, 200, 500, 100, 1, 200, 500, 100},
                      LimitCase{"zero", 0, 0, 0, 0, 1, 200, 500, 0},
                      LimitCase{"negative", -5, -1, -1, -100, 1, 200, 500, 0},
                      LimitCase{"huge", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 64, INT_MAX, 1 << 29, 60000}),
    CaseName());

} // namespace
