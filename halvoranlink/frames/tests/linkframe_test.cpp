/*
 * Checks the bytes and parsed frames that panel writes, log-in and log-out put on the link, and
 * how keypad digits are packed into a code word. A MemoryTransport captures what is sent, so no
 * panel is needed. The paneldata mirror supplies block data and holds the restart bit that keeps a
 * registration back.
 */
#include "halvoranlink/frames/linkframe.h"

#include <gtest/gtest.h>

#include <cstring>

#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {
namespace {

namespace pd = paneldata;

TEST(LinkFrame, SetBitsFrameHasTheWireLayout) {
    MemoryTransport link;
    WritePanelField(30, 17, 0, kCountSetBits, 4);
    // Marker, length 13 counting the whole frame, structure 17, offset 0, count 0 for set bits,
    // the four-byte mask, then the low byte of the sum: 0x7E + 0x0D + 0x11 + 0x04 = 0xA0.
    const std::vector<uint8_t> expected = {0x7E, 0x0D, 0x00, 0x11, 0x00, 0x00, 0x00,
                                           0x00, 0x04, 0x00, 0x00, 0x00, 0xA0};
    EXPECT_EQ(link.Bytes(), expected);
}

TEST(LinkFrame, ValueFrameCarriesOnlyTheLowBytes) {
    MemoryTransport link;
    WritePanelField(30, 1, 944, 2, 0xABCD1234);
    const std::vector<uint8_t> bytes = link.Bytes();
    // Nine bytes surround the data, so a count of 2 gives 11; the upper half 0xABCD is left out.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(pd::Load16(&bytes[1]), 11);
    EXPECT_EQ(pd::Load16(&bytes[6]), 2);
    EXPECT_EQ(bytes[8], 0x34);
    EXPECT_EQ(bytes[9], 0x12);
    EXPECT_EQ(bytes[10], FrameSum(bytes.data(), 10));
}

TEST(LinkFrame, BlockFrameTakesItsDataFromTheMirror) {
    MemoryTransport link;
    for (int i = 0; i < 160; ++i)
        pd::WriteU8(pd::kSTAT, 2300 + i, uint8_t(i + 1));
    // The value argument is 0 while the mirror holds 1 to 160, so data taken from the argument
    // would fail the comparison below.
    WritePanelField(30, 1, 2300, 160, 0);
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(link.Bytes().size(), 169u);
    EXPECT_EQ(frames[0].count, 160);
    ASSERT_EQ(frames[0].data.size(), 160u);
    EXPECT_EQ(std::memcmp(frames[0].data.data(), pd::StructBuffer(pd::kSTAT) + 2300, 160), 0);
}

TEST(LinkFrame, BlockBeyondItsStructureIsNotSent) {
    MemoryTransport link;
    // Eight bytes from offset 30 would end at 38, two past the structure.
    WritePanelField(30, 27, 30, 8, 0);    // 36-byte structure
    WritePanelField(30, 40, 0, 8, 0);     // no such structure
    EXPECT_TRUE(link.Bytes().empty());
}

TEST(LinkFrame, NothingIsSentWhileNotConnected) {
    EXPECT_FALSE(SendLinkFrame(17, 0, 4, "\0\0\0\0", 0));
}

TEST(LinkFrame, FailedWriteIsReportedAsFalse) {
    MemoryTransport link;
    link.SetWriteFails(true);
    EXPECT_FALSE(SendLinkFrame(17, 0, 4, "\0\0\0\0", 0));
}

struct RegistrationCase {
    uint8_t structure;
    uint16_t offset;
    uint16_t count;
    uint32_t value;
    bool sentWhileRestartOrdered;
};

TEST(LinkFrame, RegistrationIsDroppedOnlyWhileANetworkRestartIsOrdered) {
    // Each later row changes one field of the first, so only the exact combination is held back;
    // value 6 includes the registration's bit and is still sent.
    const RegistrationCase cases[] = {
        {27, 0, kCountSetBits, 2, false},  // the registration itself
        {27, 0, kCountSetBits, 6, true},   {27, 4, kCountSetBits, 2, true},
        {27, 0, 4, 2, true},               {17, 0, kCountSetBits, 2, true},
        {27, 0, kCountResetBits, 2, true},
    };
    for (const RegistrationCase& c : cases) {
        MemoryTransport link;
        pd::SetBits(pd::kSTAT, pd::stat::Restart_Network, 1u << pd::stat::Restart_Network_Bit);
        WritePanelField(30, c.structure, c.offset, c.count, c.value);
        EXPECT_EQ(!link.Frames().empty(), c.sentWhileRestartOrdered)
            << "structure " << int(c.structure) << " offset " << c.offset << " count " << c.count
            << " value " << c.value;
        pd::ClearBits(pd::kSTAT, pd::stat::Restart_Network, 1u << pd::stat::Restart_Network_Bit);
        // Discards earlier frames so that the count of 1 belongs to the second write alone.
        link.ClearFrames();
        WritePanelField(30, c.structure, c.offset, c.count, c.value);
        EXPECT_EQ(link.Frames().size(), 1u) << "sent when no restart is ordered";
    }
}

TEST(LinkFrame, LogInAndLogOutFrames) {
    MemoryTransport link;
    ASSERT_TRUE(SendLogInFrame(0xFFFF1234));
    ASSERT_TRUE(SendLogOutFrame());
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<uint8_t> logIn = {0x34, 0x12, 0xFF, 0xFF, 71, 0, 0, 0};
    const std::vector<uint8_t> logOut = {0, 0, 0, 0, 71, 0, 0, 0};
    EXPECT_EQ(frames[0].structure, 55);
    EXPECT_EQ(frames[0].count, 8);
    EXPECT_EQ(frames[0].data, logIn);
    EXPECT_EQ(frames[1].data, logOut);
}

TEST(DigitsToCode, PacksKeysLastLowest) {
    // The codes come out as if each key shifted a word of all ones left by one nibble: "59" leaves
    // six F nibbles, and the ninth key of "987654321" pushes the 9 out.
    const struct {
        const char* text;
        uint32_t code;
    } cases[] = {
        {"", 0xFFFFFFFF},       {"5", 0xFFFFFFF5},       {"59", 0xFFFFFF59},
        {"1234", 0xFFFF1234},   {"12345678", 0x12345678}, {"00000000", 0x00000000},
        {"987654321", 0x87654321},
        // The keypad's letter keys are the nibbles they name.
        {"1B", 0xFFFFFF1B},     {"BCDE", 0xFFFFBCDE},     {"E", 0xFFFFFFFE},
        {"9D0C", 0xFFFF9D0C},   {"B2C3D4E5", 0xB2C3D4E5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitsToCode(c.text), c.code) << '"' << c.text << '"';
    EXPECT_EQ(DigitsToCode(nullptr), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace halvoranlink
