// What frames from the panel do to the mirror, fed through the receive pipeline in memory.

#include "halvoranlink/frames/frameapply.h"

#include <gtest/gtest.h>

#include <cstring>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {
namespace {

namespace pd = paneldata;

// Bit writes carry a 4-byte mask although their count is 0 or 0xFFFF, so only counts 1 and 2
// shorten the data. The lowest byte is stored first, so a short frame keeps the low bytes: count 2
// with 0x3456 sends 56 34.
std::vector<uint8_t> Word(uint8_t s, uint16_t offset, uint16_t count, uint32_t value) {
    uint8_t data[4];
    pd::Store32(data, value);
    return MakeLinkFrame(s, offset, count == 1 || count == 2 ? count : 4, data, count);
}

// The count is the data's size, so an empty vector would make a set-bits frame without its mask,
// and 1, 2 or 4 bytes make a value write.
std::vector<uint8_t> Block(uint8_t s, uint16_t offset, const std::vector<uint8_t>& data) {
    return MakeLinkFrame(s, offset, uint16_t(data.size()), data.data(), uint16_t(data.size()));
}

class FrameApply : public ::testing::Test {
protected:
    // The answer state is shared by the tests, and data frames are dropped while it holds an
    // answer; a code left by an earlier test would make the writes here vanish.
    void SetUp() override { Link().answerState.store(0); }
    MemoryTransport link_;
};

TEST_F(FrameApply, WritesChangeTheAddressedBytes) {
    pd::WriteU32(pd::kSTAT, 400, 0xF0F0F0F0);
    // Each write builds on the word the one before it left: F0F0F0F0 with 0F set is F0F0F0FF, and
    // clearing F0000000 from that gives 00F0F0FF.
    link_.Receive(Word(1, 400, kCountSetBits, 0x0000000F));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0xF0F0F0FFu);
    link_.Receive(Word(1, 400, kCountResetBits, 0xF0000000));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0x00F0F0FFu);
    link_.Receive(Word(1, 400, 1, 0x12));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0x00F0F012u);
    link_.Receive(Word(1, 400, 2, 0x3456));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0x00F03456u);
    link_.Receive(Word(1, 400, 4, 0xCAFEBABE));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0xCAFEBABEu);
    // Offset 401 is the word's second byte, so BE stays lowest and 01 02 03 fill the bytes above
    // it.
    link_.Receive(Block(1, 401, {1, 2, 3}));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0x030201BEu);
}

TEST_F(FrameApply, WritesOutsideAStructureAreNotApplied) {
    const std::vector<uint8_t> lstatBefore(pd::StructBuffer(pd::kLSTAT),
                                           pd::StructBuffer(pd::kLSTAT) + pd::kLstatSize);
    // A write that ran past the end of LSTAT is looked for in the first bytes of LOG.
    const std::vector<uint8_t> logBefore(pd::StructBuffer(pd::kLOG),
                                         pd::StructBuffer(pd::kLOG) + 16);
    // The full width of a write has to fit: 70 + 4 and 71 + 2 both pass 72, although each write
    // starts inside.
    link_.Receive(Word(4, 70, kCountSetBits, 0xFFFFFFFF));  // LSTAT is 72 bytes
    link_.Receive(Word(4, 71, 2, 0xFFFF));
    // Bytes 68 to 71 would fit, but a block that ends at 76 is refused whole, not cut.
    link_.Receive(Block(4, 68, std::vector<uint8_t>(8, 0xEE)));
    link_.Receive(Block(4, 0xFFF0, std::vector<uint8_t>(8, 0xEE)));
    link_.Receive(Word(40, 0, kCountSetBits, 4));
    EXPECT_EQ(std::memcmp(pd::StructBuffer(pd::kLSTAT), lstatBefore.data(), pd::kLstatSize), 0);
    EXPECT_EQ(std::memcmp(pd::StructBuffer(pd::kLOG), logBefore.data(), 16), 0)
        << "nothing spills into the structure behind";
}

TEST_F(FrameApply, CodeAttemptsAlarmEndingClearsTheKeypadWord) {
    // Bit 3 decides: 8 keeps the keypad word, while 7, with all the lower bits set, clears it just
    // as 0 does.
    const struct {
        uint32_t value;
        uint32_t kstatAfter;
    } cases[] = {{0x8, 77}, {0x0, 0}, {0x7, 0}};
    for (const auto& c : cases) {
        pd::WriteU32(pd::kKSTAT, 116, 77);
        link_.Receive(Word(2, 24, 4, c.value));
        EXPECT_EQ(pd::ReadU32(pd::kKSTAT, 116), c.kstatAfter) << "value " << c.value;
    }
}

TEST_F(FrameApply, DateAndInstallerCodeOfTheConfigurationAreNotApplied) {
    pd::WriteU32(pd::kCFG, pd::cfg::system_date, 11);
    pd::WriteU32(pd::kCFG, pd::cfg::installer_code, 22);
    // If they were applied, these two blocks would read back as 0x55555555 and 0x04030201.
    link_.Receive(Block(0, pd::cfg::system_date, std::vector<uint8_t>(8, 0x55)));
    link_.Receive(Block(0, pd::cfg::installer_code, {1, 2, 3, 4, 5}));
    EXPECT_EQ(pd::ReadU32(pd::kCFG, pd::cfg::system_date), 11u);
    EXPECT_EQ(pd::ReadU32(pd::kCFG, pd::cfg::installer_code), 22u);
}

std::vector<uint8_t> ImageWithCrc(uint8_t fill, bool goodCrc) {
    std::vector<uint8_t> image(pd::kCfgSize, fill);
    uint32_t crc = pd::CalcCrc32(image.data(), pd::kCfgCrcCoveredBytes);
    // One flipped bit is enough to make the stored CRC differ from the computed one.
    if (!goodCrc)
        crc ^= 1;
    pd::Store32(image.data() + pd::cfg::crc, crc);
    return image;
}

TEST_F(FrameApply, FullConfigurationThenStatesSetBothFlags) {
    // The flags outlive a test, so they are lowered before anything is sent.
    Link().configReceived.store(false);
    Link().statesReceived.store(false);
    link_.Receive(Block(2, 0, std::vector<uint8_t>(pd::kBusBstatSize, 1)));
    EXPECT_FALSE(Link().statesReceived.load()) << "states before the configuration count not";

    const std::vector<uint8_t> image = ImageWithCrc(0x21, true);
    link_.Receive(Block(0, 0, image));
    EXPECT_TRUE(Link().configReceived.load());
    EXPECT_EQ(std::memcmp(pd::CFG, image.data(), pd::kCfgSize), 0);
    EXPECT_EQ(pd::CurrentCfg, pd::CFG);

    link_.Receive(Block(2, 0, std::vector<uint8_t>(pd::kBusBstatSize, 2)));
    EXPECT_TRUE(Link().statesReceived.load());
}

// The keypad's start after a configuration (its keep-alive countdown among others) comes once
// per configuration: states sent again on the keypad's request restart nothing.
TEST_F(FrameApply, StatesSentAgainRaiseNoSecondConfigurationReceived) {
    constexpr uint32_t kLiveCountdown = 84;  // KSTAT word reloaded by CFG_Received_Event
    Link().configReceived.store(false);
    Link().statesReceived.store(false);
    link_.Receive(Block(0, 0, ImageWithCrc(0x21, true)));
    link_.Receive(Block(2, 0, std::vector<uint8_t>(pd::kBusBstatSize, 0)));
    ASSERT_TRUE(Link().statesReceived.load());
    ASSERT_EQ(pd::ReadU32(pd::kKSTAT, kLiveCountdown), 60u);

    // The 5 is a mark: a second start would reload the countdown to 60.
    pd::WriteU32(pd::kKSTAT, kLiveCountdown, 5);
    link_.Receive(Block(2, 0, std::vector<uint8_t>(pd::kBusBstatSize, 0)));
    EXPECT_EQ(pd::ReadU32(pd::kKSTAT, kLiveCountdown), 5u);
    EXPECT_TRUE(Link().statesReceived.load());

    link_.Receive(Block(0, 0, ImageWithCrc(0x22, true)));
    link_.Receive(Block(2, 0, std::vector<uint8_t>(pd::kBusBstatSize, 0)));
    EXPECT_EQ(pd::ReadU32(pd::kKSTAT, kLiveCountdown), 60u) << "a new configuration starts it";
}

TEST_F(FrameApply, ConfigurationWithAWrongCrcIsNotTaken) {
    Link().configReceived.store(false);
    ClearLinkError();
    // The mirror holds whatever earlier tests left, so it is compared with a copy of itself; a
    // refused image must not change a single byte.
    const std::vector<uint8_t> before(pd::CFG, pd::CFG + pd::kCfgSize);
    link_.Receive(Block(0, 0, ImageWithCrc(0x33, false)));
    EXPECT_FALSE(Link().configReceived.load());
    EXPECT_EQ(LastLinkError(), LINK_ERROR_CONFIG_CRC);
    EXPECT_EQ(std::memcmp(pd::CFG, before.data(), pd::kCfgSize), 0);
}

TEST_F(FrameApply, InformationAnswersAreStoredBeforeTheFlagRises) {
    const struct {
        std::vector<uint8_t> frame;
        uint32_t offset;
        uint32_t expected;
    } cases[] = {{Word(1, 168, 4, 0x1234), 168, 0x1234},
                 {Word(1, 176, 4, 0x5678), 176, 0x5678},
                 {Block(1, 228, std::vector<uint8_t>(20, 0x44)), 228, 0x44444444},
                 {Block(1, 248, std::vector<uint8_t>(28, 0x66)), 248, 0x66666666}};
    for (const auto& c : cases) {
        // The flag's value is the offset of the answer that came in, so 0 means that none has.
        Link().infoAnswer.store(0);
        link_.Receive(c.frame);
        EXPECT_EQ(Link().infoAnswer.load(), c.offset);
        EXPECT_EQ(pd::ReadU32(pd::kSTAT, c.offset), c.expected);
    }
}

TEST_F(FrameApply, WriteAcknowledgedByMessage55) {
    // Lowered first, so that only the frame below can have raised it.
    Link().writeAcknowledged.store(false);
    link_.Receive(Word(55, 0, 4, 0));
    EXPECT_TRUE(Link().writeAcknowledged.load());
}

TEST_F(FrameApply, OnlyAnAckOrANakEndsAWaitAndAnEventMeanwhileIsApplied) {
    // The two answers are written out with their sums, in hex: 7E + 05 + 00 + 06 is 89, and 7E +
    // 06 + 00 + 15 + 07 is A0. An ACK leaves 0 and a NAK its code, while a data frame leaves the
    // wait running and still has its write applied.
    const struct {
        std::vector<uint8_t> frame;
        int32_t answer;
        uint32_t word;  // STAT word 400 afterwards
    } cases[] = {{{0x7E, 5, 0, 0x06, 0x89}, 0, 0},
                 {{0x7E, 6, 0, 0x15, 7, 0xA0}, 7, 0},
                 {Word(1, 400, 4, 0xABCD), kAnswerWaiting, 0xABCD}};
    for (const auto& c : cases) {
        pd::WriteU32(pd::kSTAT, 400, 0);
        Link().answerState.store(kAnswerWaiting);
        link_.Receive(c.frame);
        EXPECT_EQ(Link().answerState.load(), c.answer);
        EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), c.word);
    }
    Link().answerState.store(0);
    link_.Receive({0x7E, 5, 0, 0x06, 0x89});
    EXPECT_EQ(Link().answerState.load(), 0) << "an ACK while nobody waits changes nothing";
}

TEST_F(FrameApply, FramesAreDroppedWhileTheAnswerStateHoldsAnAnswer) {
    pd::WriteU32(pd::kSTAT, 400, 0);
    // The 5 stands for a NAK's code that nobody has taken yet.
    Link().answerState.store(5);
    link_.Receive(Word(1, 400, 4, 0xABCD));
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 400), 0u);
}

TEST_F(FrameApply, ConfigurationModeEnabledSetsKeypad8Mode) {
    // The word starts at 1, so the 2 read below must come from the frame's bit 9.
    pd::WriteU32(pd::kKSTAT, 36, 1);
    link_.Receive(Word(13, 0, kCountSetBits, 1u << 9));
    EXPECT_EQ(pd::ReadU32(pd::kKSTAT, 36), 2u);
}

}  // namespace
}  // namespace halvoranlink
