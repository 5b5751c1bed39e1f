// The line's faults as the simulator applies them: a chosen frame lost either way, whatever
// pieces the bytes come in; bytes broken at a rate; a silent line; and the frame reader's
// deadline for a partial frame.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "testing/panelsim/linefaults.h"
#include "testing/panelsim/panelframe.h"

namespace panelsim {
namespace {

using namespace std::chrono_literals;

// Feeds hand-built byte streams through the simulated line's faults and compares what comes out
// with a stream put together from the frames that should survive. The same joining helper builds
// input and expectation, so the two differ just by the frame under test. Several tests repeat the
// stream in different piece sizes to show that a frame split between calls is still recognised. A
// chosen fault is used up as it strikes, so each round starts with a fresh object. The last test
// covers the frame reader instead, with time points handed in rather than waited for.
std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Passes stream to the library in pieces of the given size.
std::vector<uint8_t> PassInPieces(LineFaults& faults, const std::vector<uint8_t>& stream,
                                  size_t piece) {
    std::vector<uint8_t> out;
    // The piece size must be above zero, or this loop would never advance.
    for (size_t at = 0; at < stream.size(); at += piece) {
        const size_t n = std::min(piece, stream.size() - at);
        const std::vector<uint8_t> passed = faults.PassToLibrary(stream.data() + at, n);
        out.insert(out.end(), passed.begin(), passed.end());
    }
    // Holds just what was released by the last call, so a comparison with the expected stream also
    // fails if bytes stay held back.
    return out;
}

TEST(LineFaults, LosesTheChosenFrameOfThePanelOnly) {
    const std::vector<uint8_t> first = EncodeWord(1, 180, 4, 7);
    const std::vector<uint8_t> chosen = EncodeFrame(1, 2236, 3, {1, 2, 3});
    // Same structure, offset and length as the chosen frame, with other data: it must pass,
    // because the single loss was spent on the first match.
    const std::vector<uint8_t> again = EncodeFrame(1, 2236, 3, {4, 5, 6});
    // The leading 'x' belongs to no frame and must come through unchanged.
    const std::vector<uint8_t> stream =
        Joined({{'x'}, first, EncodeAck(), chosen, EncodeNak(6), again});
    const std::vector<uint8_t> expected = Joined({{'x'}, first, EncodeAck(), EncodeNak(6), again});
    // The whole stream at once, then byte by byte, then pieces of five that cut across frame
    // borders.
    for (const size_t piece : {stream.size(), size_t(1), size_t(5)}) {
        LineFaults faults;
        faults.LoseToLibrary(WireFrameOf(1, 2236));
        EXPECT_EQ(PassInPieces(faults, stream, piece), expected) << "pieces of " << piece;
        EXPECT_EQ(faults.FramesLost(), 1);
    }
}

TEST(LineFaults, LosesAnAckOrAsManyFramesAsAsked) {
    LineFaults faults;
    // Two losses against three acks: the first and second go, the nak between them passes, and the
    // third ack arrives.
    faults.LoseToLibrary(WireAck(), 2);
    const std::vector<uint8_t> ack = EncodeAck();
    const std::vector<uint8_t> nak = EncodeNakWithValue(5, 0x010203);
    const std::vector<uint8_t> stream = Joined({ack, nak, ack, ack});
    EXPECT_EQ(faults.PassToLibrary(stream.data(), stream.size()), Joined({nak, ack}));
    EXPECT_EQ(faults.FramesLost(), 2);
}

TEST(LineFaults, BreaksTheSumOfTheChosenFrameOnly) {
    const std::vector<uint8_t> before = EncodeWord(2, 4, 4, 1);
    const std::vector<uint8_t> chosen = EncodeWord(2, 8, 4, 1);
    std::vector<uint8_t> broken = chosen;
    // The last byte goes up by one, the cast wrapping 0xFF to 0, and all bytes before it stay, so
    // the expected frame keeps its length.
    broken.back() = uint8_t(broken.back() + 1);
    // The chosen frame comes twice; the second copy must arrive intact.
    const std::vector<uint8_t> stream = Joined({before, chosen, chosen});
    for (const size_t piece : {stream.size(), size_t(1), size_t(7)}) {
        LineFaults faults;
        faults.BreakToLibrary(WireFrameOf(2, 8));
        EXPECT_EQ(PassInPieces(faults, stream, piece), Joined({before, broken, chosen}))
            << "pieces of " << piece;
        EXPECT_EQ(faults.FramesBroken(), 1);
        // A frame that arrives with a wrong sum counts as broken, not as lost as well.
        EXPECT_EQ(faults.FramesLost(), 0);
    }
}

// The armed step of an area passes its arming step; the whole states pass the word at their
// offset 0 (the chime's).
TEST(LineFaults, LosesAFrameByItsValueOrTheWholeStates) {
    // Arming and armed share structure 2, offset 8, and differ in their value alone, 8 against 1.
    const std::vector<uint8_t> arming = EncodeWord(2, 8, 4, 8);
    const std::vector<uint8_t> armed = EncodeWord(2, 8, 4, 1);
    const std::vector<uint8_t> chime = EncodeWord(2, 0, 4, 0x40);
    // Starts at offset 0 like the chime's word, so the offset is not enough to tell the two apart.
    const std::vector<uint8_t> states = EncodeFrame(2, 0, 340, std::vector<uint8_t>(340, 1));
    const std::vector<uint8_t> stream = Joined({arming, chime, armed, states, armed, states});
    LineFaults faults;
    // Two losses wait side by side and each takes its own first match: the third and fourth frames
    // go, the later armed and states frames pass.
    faults.LoseToLibrary(WireValueOf(2, 8, 1));
    faults.LoseToLibrary(WireStates());
    EXPECT_EQ(faults.PassToLibrary(stream.data(), stream.size()),
              Joined({arming, chime, armed, states}));
    EXPECT_EQ(faults.FramesLost(), 2);
}

TEST(LineFaults, LosesTheChosenFrameOfTheLibrary) {
    LineFaults faults;
    faults.LoseToPanel([](const SimFrame& f) { return f.structure == 61; });
    // This direction is asked about a parsed frame, not raw bytes, and the question itself uses up
    // the loss.
    EXPECT_TRUE(faults.LosesToPanel({61, 0, 4, {1, 0, 0, 0}}));
    EXPECT_FALSE(faults.LosesToPanel({61, 0, 4, {1, 0, 0, 0}}));  // once only
    EXPECT_FALSE(faults.LosesToPanel({27, 0, kSetBits, {1, 0, 0, 0}}));
}

// Two bits of the chosen frame's data change, one set and one cleared, so that its sum holds.
TEST(LineFaults, FlipsTwoBitsThatCancelInTheSumOfTheChosenFrameOnly) {
    LineFaults faults;
    faults.FlipBitsToPanel([](const SimFrame& f) { return f.structure == 0; }, 2);
    // Setting a bit in one byte and clearing the bit of the same weight in another keeps the sum:
    // 0x00 + 0xFF and 0x01 + 0xFE are both 0xFF.
    const std::vector<uint8_t> data = {0x00, 0xFF, 0x0F, 0xF0, 0x81, 0x7E};
    for (int time = 0; time < 2; ++time) {
        // The flip changes the frame in place, so each round starts from a new copy of the data.
        SimFrame frame{0, 0, uint16_t(data.size()), data};
        faults.FlipBitsOf(frame);
        ASSERT_EQ(frame.data.size(), data.size());
        // The exclusive or leaves a 1 for each bit that differs, and the population count adds
        // these up.
        int changedBits = 0;
        for (size_t i = 0; i < data.size(); ++i)
            changedBits += __builtin_popcount(unsigned(frame.data[i] ^ data[i]));
        EXPECT_EQ(changedBits, 2) << "time " << time;
        EXPECT_EQ(Sum8(frame.data.data(), frame.data.size()), Sum8(data.data(), data.size()));
    }
    SimFrame third{0, 0, uint16_t(data.size()), data};
    faults.FlipBitsOf(third);
    EXPECT_EQ(third.data, data) << "twice only";
    faults.FlipBitsToPanel([](const SimFrame& f) { return f.structure == 0; });
    SimFrame other{1, 0, uint16_t(data.size()), data};
    faults.FlipBitsOf(other);
    EXPECT_EQ(other.data, data) << "another frame";
}

TEST(LineFaults, BreaksBytesAtItsRateTheSameForTheSameSeed) {
    const std::vector<uint8_t> clean(100000, 0x55);
    std::vector<uint8_t> runs[2];
    for (auto& run : runs) {
        LineFaults faults;
        // At one byte in 100, about 1000 of the 100000 break; the limits below leave 200 either
        // way.
        faults.BreakBytes(100, 42);
        run = faults.PassToLibrary(clean.data(), clean.size());
        // Broken bytes are altered where they stand, never dropped or added.
        ASSERT_EQ(run.size(), clean.size());
        EXPECT_GT(faults.BytesBroken(), 800u);
        EXPECT_LT(faults.BytesBroken(), 1200u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Without this, two runs that broke nothing would also count as equal.
    EXPECT_NE(runs[0], clean);
}

TEST(LineFaults, ASilentLinePassesNothingEitherWay) {
    LineFaults faults;
    const std::vector<uint8_t> ack = EncodeAck();
    faults.SetSilent(true);
    EXPECT_TRUE(faults.PassToLibrary(ack.data(), ack.size()).empty());
    EXPECT_TRUE(faults.PassToPanel(ack.data(), ack.size()).empty());
    faults.SetSilent(false);
    // Just the new ack comes out: what was passed during the silence is gone, not queued.
    EXPECT_EQ(faults.PassToLibrary(ack.data(), ack.size()), ack);
}

// A length byte broken on its way to the panel must not make it deaf: after the line's
// silence the partial frame is dropped and the next frame is read.
TEST(PanelFrame, ReaderDropsAPartialFrameAfterTheSilence) {
    // The pauses lie on both sides of each deadline, so the plain one must fall between 2900 and
    // 3100 ms and the modem's between 3100 and 6100 ms.
    struct Case {
        std::chrono::milliseconds deadline;
        std::chrono::milliseconds pause;
        bool nextRead;
    } cases[] = {
        {kInterByteDeadline, 3100ms, true},
        {kInterByteDeadline, 2900ms, false},
        {kModemInterByteDeadline, 3100ms, false},
        {kModemInterByteDeadline, 6100ms, true},
    };
    for (const Case& c : cases) {
        FrameReader reader;
        reader.SetInterByteDeadline(c.deadline);
        std::vector<uint8_t> broken = EncodeWord(27, 0, kSetBits, 2);
        broken[1] = 0xF0;  // announces a frame far longer than what comes
        // The clock's epoch serves as the start; the reader judges silence by the times it is
        // given, so no test time passes.
        const FrameReader::Clock::time_point start{};
        for (const uint8_t b : broken)
            reader.Feed(b, start);
        bool read = false;
        // Feed stands left of the or, so it runs for every byte; the other way round, a finished
        // frame would keep later bytes from the reader. After too short a pause these bytes are
        // swallowed as part of the broken frame.
        for (const uint8_t b : EncodeWord(27, 0, kSetBits, 2))
            read = reader.Feed(b, start + c.pause) || read;
        EXPECT_EQ(read, c.nextRead) << c.deadline.count() << " ms, pause " << c.pause.count();
    }
}

}  // namespace
}  // namespace panelsim
