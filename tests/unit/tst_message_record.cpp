#include "common/MessageRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ValidityCase
{
    const char *name;
    QByteArray text;
    bool valid;
};

class MessageRecordValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(MessageRecordValidity, DecidesValidityWithoutThrowing)
{
    const myTJSONData record(GetParam().text);
    EXPECT_EQ(record.Valid, GetParam().valid);
    if (!record.Valid) {
        // Accessors of a refused record answer empty, never fail.
        EXPECT_TRUE(record.Root.isEmpty());
        EXPECT_EQ(record.GetAntwort(), QString());
        EXPECT_EQ(record.GetTokenTime(), 0);
        EXPECT_EQ(record.GetDatei(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageRecordValidity,
    ::testing::Values(
        ValidityCase{"plain", R"({"ANTWORT":"OK"})", true},
        ValidityCase{"surroundedByBlanksAndLineEnds", "\r\n  {\"ANTWORT\" : \"OK\"}\r\n\t ", true},
        ValidityCase{"controlBytesAroundTrimmed", QByteArray("\x00\x01{\"A\":\"1\"}\x1f", 12), true},
        ValidityCase{"emptyObject", "{}", false},
        ValidityCase{"emptyObjectWithBlanks", " { } ", false},
        ValidityCase{"empty", "", false},
        ValidityCase{"blanksOnly", " \r\n", false},
        ValidityCase{"singleBrace", "{", false},
        ValidityCase{"braceThenFullStop", R"({"ANTWORT":"OK"}.)", false},
        ValidityCase{"array", R"([{"ANTWORT":"OK"}])", false},
        ValidityCase{"bareString", R"("ANTWORT")", false},
        ValidityCase{"truncated", R"({"ANTWORT":"O)", false},
        ValidityCase{"truncatedButBraced", R"({"ANTWORT":"O})", false},
        ValidityCase{"garbageInsideBraces", "{ANTWORT=OK}", false},
        ValidityCase{"trailingComma", R"({"ANTWORT":"OK",})", false},
        ValidityCase{"twoObjectsInOneText", R"({"ANTWORT":"OK"}{"ANTWORT":"NO"})", false},
        ValidityCase{"binaryGarbage", QByteArray("{\xff\xfe\x00\x80}", 6), false},
        ValidityCase{"deepNesting", QByteArray("{\"A\":") + QByteArray(5000, '[')
                                        + QByteArray(5000, ']') + "}",
                     false},
        ValidityCase{"nestedMembersAreStillAnObject", R"({"A":{"B":[1,2]}})", true}),
    [](const auto &info) { return std::string(info.param.name); });

struct MemberCase
{
    const char *name;
    QByteArray text;
    QString antwort;
    QString token;
    int tokenTime;
};

class MessageRecordMembers : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MessageRecordMembers, CoercesMembers)
{
    const myTJSONData record(GetParam().text);
    ASSERT_TRUE(record.Valid);
    EXPECT_EQ(record.GetAntwort(), GetParam().antwort);
    EXPECT_EQ(record.GetToken(), GetParam().token);
    EXPECT_EQ(record.GetTokenTime(), GetParam().tokenTime);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageRecordMembers,
    ::testing::Values(
        MemberCase{"strings", R"({"ANTWORT":"OK","TOKEN":"ab12","TOKENTIME":"30"})", u"OK"_s,
                   u"ab12"_s, 30},
        MemberCase{"numbers", R"({"ANTWORT":5,"TOKEN":7,"TOKENTIME":30})", u"5"_s, u"7"_s, 30},
        MemberCase{"fractionAndNegative", R"({"ANTWORT":2.5,"TOKENTIME":-4})", u"2.5"_s, {}, -4},
        MemberCase{"fractionalIntegerTruncated", R"({"ANTWORT":"x","TOKENTIME":30.9})", u"x"_s, {}, 30},
        MemberCase{"signedStrings", R"({"ANTWORT":"x","TOKENTIME":"+15"})", u"x"_s, {}, 15},
        MemberCase{"negativeString", R"({"ANTWORT":"x","TOKENTIME":"-15"})", u"x"_s, {}, -15},
        MemberCase{"booleans", R"({"ANTWORT":true,"TOKEN":false,"TOKENTIME":true})", u"true"_s,
                   u"false"_s, 0},
        MemberCase{"missingToken", R"({"ANTWORT":"OK"})", u"OK"_s, {}, 0},
        MemberCase{"nullMembers", R"({"ANTWORT":null,"TOKEN":null,"TOKENTIME":null})", {}, {}, 0},
        MemberCase{"arrayAndObject", R"({"ANTWORT":["OK"],"TOKEN":{"a":"b"},"TOKENTIME":[30]})",
                   {}, {}, 0},
        MemberCase{"notAnIntegerString", R"({"ANTWORT":"x","TOKENTIME":"30 min"})", u"x"_s, {}, 0},
        MemberCase{"blankInIntegerString", R"({"ANTWORT":"x","TOKENTIME":" 30"})", u"x"_s, {}, 0},
        MemberCase{"signOnly", R"({"ANTWORT":"x","TOKENTIME":"-"})", u"x"_s, {}, 0},
        MemberCase{"hexString", R"({"ANTWORT":"x","TOKENTIME":"0x1E"})", u"x"_s, {}, 0},
        MemberCase{"integerStringTooLarge", R"({"ANTWORT":"x","TOKENTIME":"99999999999"})", u"x"_s,
                   {}, 0},
        MemberCase{"numberTooLarge", R"({"ANTWORT":"x","TOKENTIME":1e300})", u"x"_s, {}, 0},
        MemberCase{"nameIsCaseSensitive", R"({"antwort":"OK","Token":"t"})", {}, {}, 0},
        MemberCase{"escapesDecodedToUtf8",
                   R"({"ANTWORT":"a\"b\\c\/d\r\u00e4\ud83d\ude00"})",
                   QString::fromUtf8("a\"b\\c/d\r\xc3\xa4\xf0\x9f\x98\x80"), {}, 0},
        MemberCase{"rawUtf8Kept", "{\"ANTWORT\":\"Gr\xc3\xbc\xc3\x9f""e\"}",
                   QString::fromUtf8("Gr\xc3\xbc\xc3\x9f""e"), {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MessageRecord, AgentRepliesReadUserLoweredRegAndFileSize)
{
    const myTJSONData record(
        QByteArray("{\"BENUTZER\":\"Max.Muster\",\"REG\":\"AB\xc3\x84z-9\",\"DATEI\":\"48213\"}"));
    ASSERT_TRUE(record.Valid);
    EXPECT_EQ(record.GetBenutzer(), u"Max.Muster"_s);
    // Only A–Z are lowered; Ä keeps its case.
    EXPECT_EQ(record.GetReg(), QString::fromUtf8("ab\xc3\x84z-9"));
    EXPECT_EQ(record.GetDatei(), 48213);
}

TEST(MessageRecord, OnlyTopLevelMembersAreRead)
{
    const myTJSONData record(R"({"X":{"ANTWORT":"inner","DATEI":3}})");
    ASSERT_TRUE(record.Valid);
    EXPECT_EQ(record.GetAntwort(), QString());
    EXPECT_EQ(record.GetDatei(), 0);
}

} // namespace
