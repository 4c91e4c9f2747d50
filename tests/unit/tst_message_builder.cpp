#include "base/Settings.h"
#include "base/LoginValues.h"
#include "common/MessageBuilder.h"
#include "server/RequestBuilder.h"
#include "common/MessageRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Login
{
    int useAuth = 1;
    const char *user = "lehrer";
    const char *password = "geheim";
    const char *token = "";
};

struct ServerCase
{
    const char *name;
    Login login;
    QString befehl;
    QString raum;
    QString text;
    QByteArray expected;
};

class ServerMessage : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerMessage, IsByteExact)
{
    const ServerCase &c = GetParam();
    Settings settings;
    settings.UseAuth = c.login.useAuth;
    LoginValues login;
    login.SessionUser = QString::fromUtf8(c.login.user);
    login.SessionPassword = QString::fromUtf8(c.login.password);
    login.SessionToken = QString::fromUtf8(c.login.token);
    const RequestBuilder builder(settings, login);
    EXPECT_EQ(builder.BuildServerMessage(c.befehl, c.raum, c.text), c.expected);
}

const Login tokenMode{3, "lehrer", "geheim", "tok-1"};

INSTANTIATE_TEST_SUITE_P(
    Table, ServerMessage,
    ::testing::Values(
        ServerCase{"gclrCarriesOnlyBefehl", {}, u"GCLR"_s, {}, {}, R"({ "BEFEHL" : "GCLR" })"},
        ServerCase{"gclrWithTokenStillBare", tokenMode, u"GCLR"_s, {}, {},
                   R"({ "BEFEHL" : "GCLR" })"},
        ServerCase{"gclrKeepsRoomAndText", {}, u"GCLR"_s, u"r1"_s, u"x"_s,
                   R"({ "BEFEHL" : "GCLR", "RAUM" : "r1", "TEXT" : "x" })"},
        ServerCase{"gclrIsExactAndCaseSensitive", {}, u"gclr"_s, {}, {},
                   R"({ "BEFEHL" : "gclr", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"authWithoutRoomOrText", {}, u"AUTH"_s, {}, {},
                   R"({ "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"allMembersInOrder", {}, u"NAPC"_s, u"r101"_s, u"aGFsbG8="_s,
                   R"({ "BEFEHL" : "NAPC", "RAUM" : "r101", "TEXT" : "aGFsbG8=", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"textWithoutRoom", {}, u"GGRP"_s, {}, u"t"_s,
                   R"({ "BEFEHL" : "GGRP", "TEXT" : "t", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"roomOfOneSpaceIsSent", {}, u"GROO"_s, u" "_s, {},
                   R"({ "BEFEHL" : "GROO", "RAUM" : " ", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"emptyUserAndPasswordStillSent", {0, "", "", ""}, u"AUTH"_s, {}, {},
                   R"({ "BEFEHL" : "AUTH", "BENUTZER" : "", "PASS" : "" })"},
        ServerCase{"tokenModeSendsTokenInsteadOfPass", tokenMode, u"GRST"_s, u"r1"_s, {},
                   R"({ "BEFEHL" : "GRST", "RAUM" : "r1", "BENUTZER" : "lehrer", "TOKEN" : "tok-1" })"},
        ServerCase{"tokenModeBeforeFirstTokenSendsPass", {3, "lehrer", "geheim", ""}, u"AUTH"_s,
                   {}, {}, R"({ "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"tokenOutsideTokenModeIgnored", {1, "lehrer", "geheim", "tok-1"}, u"GRST"_s,
                   {}, {}, R"({ "BEFEHL" : "GRST", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"slashInRoomEscaped", {}, u"GROO"_s, u"a/b"_s, {},
                   R"({ "BEFEHL" : "GROO", "RAUM" : "a\/b", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"theEightEscapes", {}, u"X"_s, {},
                   QString::fromLatin1("q\"b\\s/\b\t\n\f\r"),
                   R"({ "BEFEHL" : "X", "TEXT" : "q\"b\\s\/\b\t\n\f\r", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        ServerCase{"otherControlsUnchanged", {}, u"X"_s, {}, QString::fromLatin1("\x0b\x01\x1f\x7f"),
                   "{ \"BEFEHL\" : \"X\", \"TEXT\" : \"\x0b\x01\x1f\x7f\", \"BENUTZER\" : \"lehrer\", \"PASS\" : \"geheim\" }"},
        ServerCase{"utf8BytesUnchanged", {1, "M\xc3\xbcller", "p\xc3\xa4ss", ""}, u"X"_s,
                   QString::fromUtf8("Raum \xe2\x82\xac"), {},
                   "{ \"BEFEHL\" : \"X\", \"RAUM\" : \"Raum \xe2\x82\xac\", \"BENUTZER\" : \"M\xc3\xbcller\", \"PASS\" : \"p\xc3\xa4ss\" }"},
        ServerCase{"credentialsEscapedToo", {1, "a\"b", "c\\d/", ""}, u"X"_s, {}, {},
                   R"({ "BEFEHL" : "X", "BENUTZER" : "a\"b", "PASS" : "c\\d\/" })"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ServerMessage, EscapedOutputParsesBackToTheSameTexts)
{
    Settings settings;
    LoginValues login;
    login.SessionUser = QString::fromUtf8("Jos\xc3\xa9 \"J\"");
    login.SessionPassword = u"p\\w/\r\n"_s;
    const RequestBuilder builder(settings, login);
    const myTJSONData parsed(builder.BuildServerMessage(u"X"_s, u"r/1"_s, u"a\tb"_s));
    ASSERT_TRUE(parsed.Valid);
    EXPECT_EQ(parsed.Root.value(u"RAUM"_s).toString(), u"r/1"_s);
    EXPECT_EQ(parsed.Root.value(u"TEXT"_s).toString(), u"a\tb"_s);
    EXPECT_EQ(parsed.GetBenutzer(), login.SessionUser);
    EXPECT_EQ(parsed.Root.value(u"PASS"_s).toString(), login.SessionPassword);
}

struct TwoRoomCase
{
    const char *name;
    int useAuth;
    QString raum;
    QString raum2;
    QByteArray expected;
};

class TwoRoomMessage : public ::testing::TestWithParam<TwoRoomCase> {};

TEST_P(TwoRoomMessage, AlwaysSendsUserAndPasswordNeverToken)
{
    const TwoRoomCase &c = GetParam();
    Settings settings;
    settings.UseAuth = c.useAuth;
    LoginValues login{u"lehrer"_s, u"geheim"_s, u"tok-1"_s, 30, {}, {}};
    const RequestBuilder builder(settings, login);
    EXPECT_EQ(builder.BuildTwoRoomMessage(u"INOF"_s, c.raum, c.raum2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoRoomMessage,
    ::testing::Values(
        TwoRoomCase{"bothRooms", 1, u"r101"_s, u"r102"_s,
                    R"({ "BEFEHL" : "INOF", "RAUM" : "r101", "RAUM2" : "r102", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        TwoRoomCase{"tokenModeStillPass", 3, u"r101"_s, u"r102"_s,
                    R"({ "BEFEHL" : "INOF", "RAUM" : "r101", "RAUM2" : "r102", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        TwoRoomCase{"noSecondRoom", 1, u"r101"_s, {},
                    R"({ "BEFEHL" : "INOF", "RAUM" : "r101", "BENUTZER" : "lehrer", "PASS" : "geheim" })"},
        TwoRoomCase{"secondRoomOnly", 1, {}, u"r/2"_s,
                    R"({ "BEFEHL" : "INOF", "RAUM2" : "r\/2", "BENUTZER" : "lehrer", "PASS" : "geheim" })"}),
    [](const auto &info) { return std::string(info.param.name); });

struct AgentCase
{
    const char *name;
    bool useAuth;
    QByteArray password;
    QString text;
    QByteArray expected;
};

class AgentMessage : public ::testing::TestWithParam<AgentCase> {};

TEST_P(AgentMessage, CarriesPairReversedPasswordWhenAgentAuthIsOn)
{
    const AgentCase &c = GetParam();
    Settings settings;
    settings.UseAuth = 3;
    settings.ZeigWartUseAuth = c.useAuth;
    LoginValues login{u"lehrer"_s, u"geheim"_s, u"tok-1"_s, 30, c.password, {}};
    const RequestBuilder builder(settings, login);
    EXPECT_EQ(builder.BuildAgentMessage(u"GINF"_s, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentMessage,
    ::testing::Values(
        AgentCase{"reversedPairs", true, "abcdefg", {},
                  R"({ "BEFEHL" : "GINF", "PASS" : "efcdabg" })"},
        AgentCase{"emptyPasswordStillSent", true, "", {}, R"({ "BEFEHL" : "GINF", "PASS" : "" })"},
        AgentCase{"authOffNoPass", false, "abcd", {}, R"({ "BEFEHL" : "GINF" })"},
        AgentCase{"textBeforePass", true, "abcd", u"http://x"_s,
                  R"({ "BEFEHL" : "GINF", "TEXT" : "http:\/\/x", "PASS" : "cdab" })"},
        // The rearranged password can put a backslash next to a quote: both still escaped.
        AgentCase{"reversedPasswordEscaped", true, "\"\\/x", {},
                  R"({ "BEFEHL" : "GINF", "PASS" : "\/x\"\\" })"},
        AgentCase{"highBytesMovedAsBytes", true, "\xc3\xa4xy", {},
                  "{ \"BEFEHL\" : \"GINF\", \"PASS\" : \"xy\xc3\xa4\" }"}),
    [](const auto &info) { return std::string(info.param.name); });

struct MaskCase
{
    const char *name;
    QByteArray text;
    QByteArray expected;
};

class CredentialMasking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(CredentialMasking, HidesPassAndTokenValuesOnly)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(MaskCredentials(c.text), c.expected);
    EXPECT_EQ(MaskCredentials(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CredentialMasking,
    ::testing::Values(
        MaskCase{"request", R"(Sende: { "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "geheim" })",
                 R"(Sende: { "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "*****" })"},
        MaskCase{"token", R"({ "BEFEHL" : "GRST", "TOKEN" : "tok-1" })",
                 R"({ "BEFEHL" : "GRST", "TOKEN" : "*****" })"},
        MaskCase{"compactReply", R"({"ANTWORT":"OK","TOKEN":"abc","TOKENTIME":"30"})",
                 R"({"ANTWORT":"OK","TOKEN":"*****","TOKENTIME":"30"})"},
        MaskCase{"escapedQuoteInsideSecret", R"({ "PASS" : "a\"b\\\", \"BEFEHL\" : \"x" })",
                 R"({ "PASS" : "*****" })"},
        MaskCase{"quotedNameInsideOtherValueIgnored",
                 R"({ "TEXT" : "say \"PASS\" : \"no\"", "PASS" : "s" })",
                 R"({ "TEXT" : "say \"PASS\" : \"no\"", "PASS" : "*****" })"},
        MaskCase{"passAsAValueIsNoName", R"({ "TEXT" : "PASS", "B" : "x" })",
                 R"({ "TEXT" : "PASS", "B" : "x" })"},
        MaskCase{"bareNumber", R"({"PASS":12345,"X":"y"})", R"({"PASS":*****,"X":"y"})"},
        MaskCase{"emptySecretMaskedToo", R"({ "PASS" : "" })", R"({ "PASS" : "*****" })"},
        MaskCase{"cutOffValue", R"({ "BEFEHL" : "AUTH", "PASS" : "gehe)",
                 R"({ "BEFEHL" : "AUTH", "PASS" : "*****)"},
        MaskCase{"cutOffAfterColon", R"({ "PASS" : )", R"({ "PASS" : )"},
        MaskCase{"twoRequestsInOneLine", R"({"PASS":"a"}{"TOKEN":"b"})",
                 R"({"PASS":"*****"}{"TOKEN":"*****"})"},
        MaskCase{"notJson", "Connect Start ...", "Connect Start ..."},
        MaskCase{"unbalancedQuote", R"(Receive (AUTH): "oops)", R"(Receive (AUTH): "oops)"},
        MaskCase{"strayQuoteBeforeObject", R"(Receive (AUTH): "x {"PASS" : "geheim"})",
                 R"(Receive (AUTH): "x {"PASS" : "*****"})"},
        MaskCase{"secretAfterEscapedBackslash", R"({"T":"a\","TOKEN":"t"})",
                 R"({"T":"a\","TOKEN":"*****"})"},
        MaskCase{"caseMatters", R"({ "pass" : "visible" })", R"({ "pass" : "visible" })"},
        MaskCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CredentialMasking, BuiltRequestsNeverShowTheSecrets)
{
    Settings settings;
    settings.UseAuth = 3;
    LoginValues login{u"lehrer"_s, u"pa\"ss\\"_s, u"tok\"en"_s, 30, "zw\\pw\"", {}};
    const RequestBuilder builder(settings, login);
    for (const QByteArray &request :
         {builder.BuildServerMessage(u"GRST"_s), builder.BuildTwoRoomMessage(u"INON"_s, u"r"_s, {}),
          builder.BuildAgentMessage(u"GSCR"_s)}) {
        const QByteArray masked = MaskCredentials(request);
        EXPECT_FALSE(masked.contains("pa")) << masked.constData();
        EXPECT_FALSE(masked.contains("tok")) << masked.constData();
        EXPECT_FALSE(masked.contains("zw")) << masked.constData();
        EXPECT_TRUE(masked.contains("*****")) << masked.constData();
        EXPECT_TRUE(myTJSONData(masked).Valid) << masked.constData();
    }
}

} // namespace
