#include "common/JsonObjectFramer.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kind = JsonObjectFramer::Frame::Kind;

struct Expected
{
    Kind kind;
    QByteArray bytes;
};

std::vector<Expected> drain(JsonObjectFramer &framer)
{
    std::vector<Expected> frames;
    while (auto frame = framer.next())
        frames.push_back({frame->kind, frame->bytes});
    return frames;
}

std::vector<Expected> feed(const std::vector<QByteArray> &chunks)
{
    JsonObjectFramer framer;
    std::vector<Expected> frames;
    for (const QByteArray &chunk : chunks) {
        framer.append(chunk);
        for (auto &frame : drain(framer))
            frames.push_back(frame);
    }
    return frames;
}

void expectFrames(const std::vector<Expected> &actual, const std::vector<Expected> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << "frame " << i;
        EXPECT_EQ(actual[i].bytes.toStdString(), expected[i].bytes.toStdString()) << "frame " << i;
    }
}

struct FramerCase
{
    const char *name;
    std::vector<QByteArray> chunks;
    std::vector<Expected> frames;
    bool pendingAfter = false;
};

class FramerTable : public ::testing::TestWithParam<FramerCase>
{};

TEST_P(FramerTable, CutsFramesInOrder)
{
    const FramerCase &c = GetParam();
    JsonObjectFramer framer;
    std::vector<Expected> frames;
    for (const QByteArray &chunk : c.chunks) {
        framer.append(chunk);
        for (auto &frame : drain(framer))
            frames.push_back(frame);
    }
    expectFrames(frames, c.frames);
    EXPECT_EQ(framer.hasPendingObject(), c.pendingAfter);
}

const QByteArray auth = R"({ "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "x" })";
const QByteArray gclr = R"({ "BEFEHL" : "GCLR" })";

INSTANTIATE_TEST_SUITE_P(
    Cases, FramerTable,
    ::testing::Values(
        FramerCase{"one_object_per_write", {gclr}, {{Kind::Object, gclr}}},
        FramerCase{"coalesced_objects", {auth + gclr}, {{Kind::Object, auth}, {Kind::Object, gclr}}},
        FramerCase{"white_space_between_objects_is_dropped",
                   {"  \r\n" + auth + " \n\t " + gclr + "\r\n"},
                   {{Kind::Object, auth}, {Kind::Object, gclr}}},
        FramerCase{"nested_braces", {R"({"a":{"b":{}},"c":"d"}{"e":"f"})"},
                   {{Kind::Object, R"({"a":{"b":{}},"c":"d"})"}, {Kind::Object, R"({"e":"f"})"}}},
        FramerCase{"braces_inside_strings", {R"({"TEXT":"}{ } {"})"}, {{Kind::Object, R"({"TEXT":"}{ } {"})"}}},
        FramerCase{"escaped_quote_inside_string", {R"({"TEXT":"a \"}\" b"})"},
                   {{Kind::Object, R"({"TEXT":"a \"}\" b"})"}}},
        FramerCase{"escaped_backslash_before_closing_quote", {R"({"TEXT":"c:\\"}{"X":"}"})"},
                   {{Kind::Object, R"({"TEXT":"c:\\"})"}, {Kind::Object, R"({"X":"}"})"}}},
        FramerCase{"junk_before_an_object", {"hello " + gclr}, {{Kind::Junk, "hello"}, {Kind::Object, gclr}}},
        FramerCase{"junk_between_objects", {gclr + " oops } " + gclr},
                   {{Kind::Object, gclr}, {Kind::Junk, "oops }"}, {Kind::Object, gclr}}},
        FramerCase{"junk_without_any_object", {"GET / HTTP/1.0\r\n"}, {{Kind::Junk, "GET / HTTP/1.0"}}},
        FramerCase{"incomplete_object_waits", {R"({"BEFEHL" : "GC)"}, {}, true},
        FramerCase{"object_completed_by_a_later_write", {R"({"BEFEHL" : "GC)", R"(LR" })"},
                   {{Kind::Object, R"({"BEFEHL" : "GCLR" })"}}},
        FramerCase{"only_white_space", {" \r\n\t "}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Every split of a two-object sample into two writes gives the same two objects: a peer that
// writes byte by byte must look exactly like one that writes whole messages.
TEST(JsonObjectFramer, UnfinishedObjectIsGivenUpAndTheNextReadAfresh)
{
    // A value ending in a backslash escapes its closing quote: the object never closes.
    JsonObjectFramer framer;
    framer.append(R"({ "ANTWORT" : "K:\daten\" })");
    EXPECT_FALSE(framer.next());
    EXPECT_TRUE(framer.hasPendingObject());
    EXPECT_EQ(framer.takeUnfinished(), QByteArray(R"({ "ANTWORT" : "K:\daten\" })"));
    EXPECT_FALSE(framer.hasPendingObject());
    EXPECT_EQ(framer.bufferedBytes(), 0);
    framer.append(R"({ "ANTWORT" : "OK" })");
    const auto frame = framer.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, Kind::Object);
    EXPECT_EQ(frame->bytes, QByteArray(R"({ "ANTWORT" : "OK" })"));
}

TEST(JsonObjectFramer, EverySplitPositionGivesTheSameObjects)
{
    const QByteArray first = R"({ "BEFEHL" : "NAPC", "TEXT" : "a \"{b}\" c\\", "RAUM" : "x" })";
    const QByteArray second = R"({"n":{"m":"}"}})";
    const QByteArray sample = first + "\r\n" + second;
    for (qsizetype cut = 0; cut <= sample.size(); ++cut) {
        SCOPED_TRACE(cut);
        expectFrames(feed({sample.left(cut), sample.mid(cut)}),
                     {{Kind::Object, first}, {Kind::Object, second}});
    }
    std::vector<QByteArray> bytes;
    for (char c : sample)
        bytes.emplace_back(1, c);
    expectFrames(feed(bytes), {{Kind::Object, first}, {Kind::Object, second}});
}

TEST(JsonObjectFramer, ObjectBeyondTheLimitIsGivenUpAsJunk)
{
    JsonObjectFramer framer;
    const QByteArray open = R"({"TEXT":")";
    framer.append(open);
    EXPECT_FALSE(framer.next());
    QByteArray filler(JsonObjectFramer::MaxObjectBytes, 'x');
    framer.append(filler);
    auto frame = framer.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, Kind::Junk);
    EXPECT_EQ(frame->bytes, (open + filler).left(JsonObjectFramer::MaxObjectBytes));
    EXPECT_FALSE(framer.hasPendingObject());
    // What lies beyond the limit is read afresh: here junk up to the next object.
    auto rest = framer.next();
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->kind, Kind::Junk);
    EXPECT_EQ(rest->bytes, QByteArray(open.size(), 'x'));
    EXPECT_EQ(framer.bufferedBytes(), 0);
    // The framer is usable again afterwards.
    framer.append(gclr);
    auto after = framer.next();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->bytes, gclr);
}

// Where the reads end does not decide what follows an overlong object: the objects after it
// come out the same whether everything arrives at once or in pieces.
TEST(JsonObjectFramer, GivingUpDoesNotDependOnTheReads)
{
    const QByteArray stream = R"({"TEXT":")" + QByteArray(JsonObjectFramer::MaxObjectBytes, 'x') + R"("}{"A":1})";
    for (const qsizetype piece : {stream.size(), qsizetype(4096), qsizetype(JsonObjectFramer::MaxObjectBytes - 5)}) {
        JsonObjectFramer framer;
        QList<QByteArray> objects;
        for (qsizetype pos = 0; pos < stream.size(); pos += piece) {
            framer.append(QByteArrayView(stream).sliced(pos, std::min(piece, stream.size() - pos)));
            while (auto frame = framer.next()) {
                if (frame->kind == Kind::Object)
                    objects << frame->bytes;
            }
        }
        EXPECT_EQ(objects, QList<QByteArray>{R"({"A":1})"}) << piece;
        EXPECT_EQ(framer.bufferedBytes(), 0) << piece;
    }
}

TEST(JsonObjectFramer, ObjectJustInsideTheLimitIsKept)
{
    const QByteArray head = R"({"T":")";
    const QByteArray tail = R"("})";
    QByteArray object = head + QByteArray(JsonObjectFramer::MaxObjectBytes - head.size() - tail.size(), 'y') + tail;
    ASSERT_EQ(object.size(), JsonObjectFramer::MaxObjectBytes);
    expectFrames(feed({object.left(1000), object.mid(1000)}), {{Kind::Object, object}});
}

// Arbitrary bytes never crash the framer, every byte that is not white space comes out again,
// and nothing beyond the limit stays buffered.
TEST(JsonObjectFramer, ArbitraryBytesAreSafe)
{
    QRandomGenerator random(20240);
    const char alphabet[] = "{}\"\\ ab\r\n:,";
    for (int round = 0; round < 300; ++round) {
        JsonObjectFramer framer;
        QByteArray input;
        QByteArray output;
        for (int chunk = 0; chunk < 8; ++chunk) {
            QByteArray bytes;
            const int length = random.bounded(0, 64);
            for (int i = 0; i < length; ++i)
                bytes.append(round % 2 ? char(random.bounded(256))
                                       : alphabet[random.bounded(int(sizeof alphabet) - 1)]);
            input.append(bytes);
            framer.append(bytes);
            while (auto frame = framer.next())
                output.append(frame->bytes);
            ASSERT_LE(framer.bufferedBytes(), JsonObjectFramer::MaxObjectBytes);
        }
        auto stripSpace = [](QByteArray b) {
            b.removeIf([](char c) { return static_cast<unsigned char>(c) <= 32; });
            return b;
        };
        EXPECT_TRUE(stripSpace(input).startsWith(stripSpace(output)));
        EXPECT_GE(stripSpace(output).size() + framer.bufferedBytes(), stripSpace(input).size());
    }
}

struct BoundCase
{
    const char *name;
    QByteArray input;
    bool overflow;
};

void PrintTo(const BoundCase &c, std::ostream *out) { *out << c.name; }

QByteArray nested(int depth, char open, char close)
{
    return "{\"a\" : " + QByteArray(depth - 1, open) + QByteArray(depth - 1, close) + "}";
}

QByteArray objectOfSize(qsizetype size)
{
    const QByteArray head = "{\"BEFEHL\" : \"GCLR\", \"X\" : \"";
    return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
}

class FramerBounds : public ::testing::TestWithParam<BoundCase> {};

// The server daemon's bounds: 1 MiB and nesting 32, objects and arrays alike; braces inside
// strings count for neither.
TEST_P(FramerBounds, OverflowOnlyPastTheBounds)
{
    const BoundCase &c = GetParam();
    JsonObjectFramer framer(JsonObjectFramer::Bounds{1024 * 1024, 32});
    framer.append(c.input);
    bool overflow = false;
    bool object = false;
    while (auto frame = framer.next()) {
        overflow |= frame->kind == JsonObjectFramer::Frame::Overflow;
        object |= frame->kind == JsonObjectFramer::Frame::Object;
    }
    EXPECT_EQ(overflow, c.overflow);
    EXPECT_EQ(object, !c.overflow);
    if (overflow) {
        EXPECT_EQ(framer.bufferedBytes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramerBounds,
    ::testing::Values(BoundCase{"one_mib_exactly", objectOfSize(1024 * 1024), false},
                      BoundCase{"one_mib_and_one", objectOfSize(1024 * 1024 + 1), true},
                      BoundCase{"objects_32_deep", nested(32, '{', '}'), false},
                      BoundCase{"objects_33_deep", nested(33, '{', '}'), true},
                      BoundCase{"arrays_33_deep", nested(33, '[', ']'), true},
                      BoundCase{"braces_in_a_string", "{\"a\" : \"" + QByteArray(100, '{') + "\"}", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JsonObjectFramer, UnboundedFramerNeverOverflows)
{
    JsonObjectFramer framer;
    framer.append(nested(100, '{', '}'));
    const auto frame = framer.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, JsonObjectFramer::Frame::Object);
}

} // namespace
