// The reply framer: the frames do not depend on how the bytes are cut into reads, and nothing
// beyond the limit stays buffered. Now and then a long run of one byte is put between two
// copies of the input, so the give-up path is reached with inputs of ordinary size.
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "common/JsonObjectFramer.h"

#include <algorithm>
#include <vector>

namespace {

using Frame = JsonObjectFramer::Frame;

QByteArray describe(const std::vector<Frame> &frames)
{
    QByteArray text;
    for (const Frame &frame : frames)
        text += (frame.kind == Frame::Object ? "O(" : "J(") + QByteArray::number(frame.bytes.size()) + ") ";
    return text;
}

void drain(JsonObjectFramer &framer, std::vector<Frame> &frames)
{
    while (std::optional<Frame> frame = framer.next()) {
        FUZZ_CHECK(frame->kind == Frame::Junk || (frame->bytes.startsWith('{') && frame->bytes.endsWith('}')),
                   frame->bytes);
        frames.push_back(std::move(*frame));
    }
    FUZZ_CHECK(framer.bufferedBytes() <= JsonObjectFramer::MaxObjectBytes,
               QByteArray::number(framer.bufferedBytes()));
}

// Junk is handed out as soon as it is seen, so where reads end splits it differently; what
// must not change is the objects and the junk bytes between them.
std::vector<Frame> normalised(const std::vector<Frame> &frames)
{
    std::vector<Frame> result;
    for (const Frame &frame : frames) {
        if (frame.kind == Frame::Object) {
            result.push_back(frame);
            continue;
        }
        QByteArray bytes = frame.bytes;
        bytes.removeIf([](char c) { return static_cast<unsigned char>(c) <= 32; });
        if (result.empty() || result.back().kind != Frame::Junk)
            result.push_back(Frame{Frame::Junk, {}});
        result.back().bytes += bytes;
    }
    return result;
}

bool sameFrames(const std::vector<Frame> &a, const std::vector<Frame> &b)
{
    const std::vector<Frame> x = normalised(a);
    const std::vector<Frame> y = normalised(b);
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].kind != y[i].kind || x[i].bytes != y[i].bytes)
            return false;
    }
    return true;
}

} // namespace

int fuzz::json_framer(const uint8_t *data, size_t size)
{
    InputCursor input(data, size);
    const uint8_t mode = input.byte();
    // The cut points: each byte is the length of the next read (0 reads nothing).
    const size_t cutCount = input.byte() % 16;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < cutCount; ++i)
        cuts.push_back(input.byte());
    QByteArray stream = input.rest();
    if ((mode & 0xF8) == 0xF8) {
        // Past the limit: the input, a run of one chosen byte that takes it beyond the limit,
        // and the input again, so an object may begin, end or be given up anywhere.
        static const char fillers[] = "x {\"\\}:\n";
        const char filler = fillers[(mode & 3) | (cutCount & 4)];
        stream = stream + QByteArray(JsonObjectFramer::MaxObjectBytes + (cutCount & 8 ? 1 : -8), filler) + stream;
    }

    JsonObjectFramer whole;
    std::vector<Frame> wholeFrames;
    whole.append(stream);
    drain(whole, wholeFrames);

    JsonObjectFramer pieces;
    std::vector<Frame> pieceFrames;
    qsizetype pos = 0;
    for (size_t i = 0; pos < stream.size(); ++i) {
        // After the chosen cuts the rest arrives in reads of the last cut's length (at least 1),
        // or at once when there were none.
        const qsizetype length = cuts.empty() ? stream.size() : qsizetype(i < cuts.size() ? cuts[i] : std::max<size_t>(cuts.back(), 1) * ((mode & 0xF8) == 0xF8 ? 4001 : 1));
        pieces.append(QByteArrayView(stream).sliced(pos, std::min(length, stream.size() - pos)));
        pos += std::min(length, stream.size() - pos);
        drain(pieces, pieceFrames);
    }
    FUZZ_CHECK(whole.bufferedBytes() == pieces.bufferedBytes() && whole.hasPendingObject() == pieces.hasPendingObject(),
               describe(wholeFrames) + "/ " + describe(pieceFrames));
    FUZZ_CHECK(sameFrames(wholeFrames, pieceFrames), describe(wholeFrames) + "/ " + describe(pieceFrames));

    // Nothing is lost: every byte that is not white space comes out again or is still buffered,
    // unless the framer gave an overlong object up.
    const bool gaveUp = std::any_of(wholeFrames.begin(), wholeFrames.end(), [](const Frame &f) {
        return f.kind == Frame::Junk && f.bytes.size() >= JsonObjectFramer::MaxObjectBytes;
    });
    if (!gaveUp) {
        auto nonSpace = [](QByteArray bytes) {
            bytes.removeIf([](char c) { return static_cast<unsigned char>(c) <= 32; });
            return bytes.size();
        };
        qsizetype out = 0;
        for (const Frame &frame : wholeFrames)
            out += nonSpace(frame.bytes);
        FUZZ_CHECK(out <= nonSpace(stream) && out + whole.bufferedBytes() >= nonSpace(stream), describe(wholeFrames));
    }
    return 0;
}
