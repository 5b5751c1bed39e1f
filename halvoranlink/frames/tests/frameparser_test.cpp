/*
 * Feeds byte streams to a FrameParser and checks the events and frames that come out. Parse drives
 * Step() one byte at a time and gathers the results. The streams come from the library's own frame
 * builder or from byte lists closed by WithSum, which puts a correct sum behind a field that is
 * wrong on purpose. Several tests let kGoodFrame follow other input to show that the parser finds
 * the next start byte.
 */
#include "halvoranlink/frames/frameparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvoranlink/frames/linkframe.h"

namespace halvoranlink {
namespace {

using Bytes = std::vector<uint8_t>;

// Feeds bytes and returns every event but kNone, with the frames completed.
struct Outcome {
    std::vector<ParseEvent> events;
    std::vector<ParsedFrame> frames;
    // Each entry is a copy of the bytes of the frame with the same index, whose own data pointer
    // is stale once the parser takes another byte.
    std::vector<Bytes> data;
};

Outcome Parse(FrameParser& parser, const Bytes& bytes) {
    Outcome out;
    for (uint8_t b : bytes) {
        const ParseEvent e = parser.Step(b);
        if (e == ParseEvent::kNone)
            continue;
        out.events.push_back(e);
        if (e == ParseEvent::kFrame) {
            out.frames.push_back(parser.frame());
            out.data.emplace_back(parser.frame().data,
                                  parser.frame().data + parser.frame().dataLength);
        }
    }
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The sum covers every byte, the start byte included: 7E 06 00 15 06 adds up to 9F in hex.
Bytes WithSum(Bytes bytes) {
    bytes.push_back(FrameSum(bytes.data(), bytes.size()));
    return bytes;
}

// A set-bits frame of 13 bytes; structure 17 tells it from the other frames in a test.
const Bytes kGoodFrame = MakeLinkFrame(17, 0, 4, "\x04\0\0\0", 0);

TEST(FrameParser, ParsesDataFramesOfEveryCountKind) {
    // Counts 0 and 0xFFFF go with four data bytes, the others with exactly count bytes. The 200
    // bytes of 0x7E show that a start byte inside the data begins no new frame, and offset 300 (2C
    // 01) needs both offset bytes.
    const struct {
        uint16_t count;
        Bytes data;
    } cases[] = {{0, {4, 0, 0, 0}}, {0xFFFF, {1, 2, 3, 4}}, {1, {9}}, {2, {1, 2}},
                 {4, {1, 2, 3, 4}}, {3, {7, 8, 9}},         {200, Bytes(200, 0x7E)}};
    for (const auto& c : cases) {
        FrameParser parser;
        const Outcome out = Parse(parser, MakeLinkFrame(2, 300, uint16_t(c.data.size()),
                                                      c.data.data(), c.count));
        ASSERT_EQ(out.frames.size(), 1u) << "count " << c.count;
        EXPECT_EQ(out.frames[0].structure, 2);
        EXPECT_EQ(out.frames[0].offset, 300);
        EXPECT_EQ(out.frames[0].count, c.count);
        EXPECT_EQ(out.data[0], c.data);
        EXPECT_FALSE(parser.InsideFrame());
    }
}

TEST(FrameParser, ParsesAckAndBothNakForms) {
    FrameParser parser;
    // The length tells the NAK forms apart: 6 has the code alone, 10 adds four value bytes, lowest
    // first, so 78 56 34 12 reads as 0x12345678.
    const Bytes stream = Concat({WithSum({0x7E, 5, 0, 0x06}), WithSum({0x7E, 6, 0, 0x15, 6}),
                                 WithSum({0x7E, 10, 0, 0x15, 5, 0x78, 0x56, 0x34, 0x12}),
                                 kGoodFrame});
    const Outcome out = Parse(parser, stream);
    ASSERT_EQ(out.frames.size(), 4u);
    EXPECT_EQ(out.frames[0].kind, FrameKind::kAck);
    EXPECT_EQ(out.frames[0].answerCode, 0);
    EXPECT_EQ(out.frames[1].kind, FrameKind::kNak);
    EXPECT_EQ(out.frames[1].answerCode, 6);
    EXPECT_EQ(out.frames[2].kind, FrameKind::kNak);
    EXPECT_EQ(out.frames[2].answerCode, 5);
    EXPECT_EQ(out.frames[2].nakValue, 0x12345678u);
    EXPECT_EQ(out.frames[3].kind, FrameKind::kData);
}

struct DropCase {
    const char* name;
    Bytes bad;
    // Only the first event is compared: the rest of a frame dropped early can raise more events as
    // its bytes are skipped.
    ParseEvent reported;
};

TEST(FrameParser, DropsBadFramesAndFindsTheNextOne) {
    Bytes badSum = kGoodFrame;
    badSum.back() ^= 1;
    // Apart from the wrong sum, each bad frame has a correct one, so the field under test is what
    // drops it. Length 11 leaves 11 - 9 = 2 data bytes, which fit neither count 16 nor a 4-byte
    // mask. A new case must keep 0x7E out of the bytes after its bad field, or the parser would
    // start a frame there and could swallow the good one.
    const DropCase cases[] = {
        {"bytes between frames", {'O', 'K', '\r', '\n'}, ParseEvent::kNonProtocol},
        {"wrong sum", badSum, ParseEvent::kSumError},
        {"structure above 63", WithSum({0x7E, 13, 0, 64, 0, 0, 0, 0, 1, 0, 0, 0}),
         ParseEvent::kWrongStructure},
        {"length below a frame", WithSum({0x7E, 7, 0, 3, 0, 0, 0}), ParseEvent::kBadLength},
        {"count larger than the data", WithSum({0x7E, 11, 0, 1, 0, 0, 0x10, 0, 1, 2}),
         ParseEvent::kBadLength},
        {"set bits with two data bytes", WithSum({0x7E, 11, 0, 1, 0, 0, 0, 0, 1, 2}),
         ParseEvent::kBadLength},
        {"count far beyond a short frame", WithSum({0x7E, 13, 0, 0, 0, 0, 0xF0, 0xFF, 1, 2, 3, 4}),
         ParseEvent::kBadLength},
    };
    for (const DropCase& c : cases) {
        FrameParser parser;
        const Outcome out = Parse(parser, Concat({c.bad, kGoodFrame}));
        ASSERT_EQ(out.frames.size(), 1u) << c.name;
        EXPECT_EQ(out.frames[0].structure, 17) << c.name;
        ASSERT_FALSE(out.events.empty()) << c.name;
        EXPECT_EQ(out.events.front(), c.reported) << c.name;
    }
}

TEST(FrameParser, FrameCutInPiecesIsPutTogether) {
    FrameParser parser;
    size_t frames = 0;
    for (uint8_t b : kGoodFrame)
        frames += parser.Step(b) == ParseEvent::kFrame;
    EXPECT_EQ(frames, 1u);
}

TEST(FrameParser, ResetDropsAPartialFrame) {
    FrameParser parser;
    // Six bytes end after the offset; without Reset() the next start byte would be read as part of
    // the count.
    Parse(parser, Bytes(kGoodFrame.begin(), kGoodFrame.begin() + 6));
    EXPECT_TRUE(parser.InsideFrame());
    parser.Reset();
    EXPECT_FALSE(parser.InsideFrame());
    EXPECT_EQ(Parse(parser, kGoodFrame).frames.size(), 1u);
}

TEST(FrameParser, LargestFrameIsTakenWhole) {
    // 65526 data bytes and 9 of overhead make 65535, the most the 16-bit length can say. The
    // count, 0xFFF6, stays clear of the reset-bits code 0xFFFF.
    const Bytes data(kMaxFrameData, 0xAB);
    std::vector<uint8_t> frame(data.size() + kFrameOverhead);
    frame.resize(BuildLinkFrame(frame.data(), 0, 0, uint16_t(data.size()), data.data(),
                                uint16_t(data.size())));
    ASSERT_EQ(frame.size(), 0xFFFFu);
    FrameParser parser;
    const Outcome out = Parse(parser, frame);
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_EQ(out.data[0], data);
}

TEST(FrameParser, ModemTextNoCarrierEndsTheLink) {
    FrameParser modem(true);
    const std::string text = "NO CARRIER";
    // One event for ten characters: the first nine report nothing.
    const Outcome out = Parse(modem, Bytes(text.begin(), text.end()));
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events[0], ParseEvent::kNoCarrier);

    FrameParser serial(false);
    EXPECT_EQ(Parse(serial, Bytes(text.begin(), text.end())).events.size(), text.size())
        << "without a modem every text byte is a non-protocol byte";
}

TEST(FrameParser, ModemTextThenAFrame) {
    FrameParser modem(true);
    const std::string text = "NO";
    // The text breaks off after two letters, so the 0x7E that follows must both end it and start
    // the frame.
    const Outcome out = Parse(modem, Concat({Bytes(text.begin(), text.end()), kGoodFrame}));
    EXPECT_EQ(out.frames.size(), 1u);
}

}  // namespace
}  // namespace halvoranlink
