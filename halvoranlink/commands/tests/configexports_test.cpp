// The configuration image and the device lists across the boundary, through the memory
// transport: what is copied, what is sent, the CRC and cleared fields, and the access rules.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/devicelistcases.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/crc.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;
namespace st = paneldata::stat;
using halvoranlink::MemoryTransport;

// Drives the exported setters and getters for the configuration image and the device lists with no
// real panel behind them. MemoryTransport records the frames sent and is the library's link for as
// long as it lives, so a test that ends its scope early is left with no link. The setters wait for
// the panel, so tests that expect success first install a pump function, which feeds in the
// acknowledgement or the echo during that wait. Tests of refusals and failed writes need none,
// because the call gives up before an answer matters.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // The sum wraps at 256: seed 3 gives 3, 10, 17 and so on. As 7 is odd, values repeat only
    // after 256 bytes, so data shifted by a few bytes cannot compare equal.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// The panel's acknowledgement of the image, delivered by the window messages the library
// dispatches while it waits for it.
void AcknowledgeWrite() {
    const uint8_t zero[4] = {};
    const std::vector<uint8_t> ack = halvoranlink::MakeLinkFrame(55, 0, 4, zero, 4);
    // Fed straight into the receive pipeline, so this function needs no pointer to the test's
    // transport, unlike EchoLastList.
    halvoranlink::ReceivePipeline().Feed(ack.data(), ack.size());
}

// While it exists, every wait of the library gets the panel's acknowledgement.
class AcknowledgingPanel {
public:
    AcknowledgingPanel() { SetMessagePumpFunction(AcknowledgeWrite); }
    ~AcknowledgingPanel() { SetMessagePumpFunction(nullptr); }
    // A copy's destructor would remove the pump function while the original still relies on it.
    AcknowledgingPanel(const AcknowledgingPanel&) = delete;
    AcknowledgingPanel& operator=(const AcknowledgingPanel&) = delete;
};

TEST(SetConfiguration, SendsTheImageWithItsCrcAndTheOneOffFieldsCleared) {
    MemoryTransport link;
    AcknowledgingPanel panel;
    std::vector<uint8_t> image = Pattern(pd::kCfgSize, 3);
    // With no output temporarily disabled, no frame precedes the image, so exactly one is expected
    // below.
    pd::WriteU32(st::kNo, st::Temporary_Disabled_Output, 0);
    ASSERT_EQ(SetConfiguration(image.data()), 1);
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 0);
    EXPECT_EQ(frames[0].offset, 0);
    EXPECT_EQ(frames[0].count, pd::kCfgSize);
    const std::vector<uint8_t>& sent = frames[0].data;
    ASSERT_EQ(sent.size(), pd::kCfgSize);
    // Pairs of byte offset and size. Pattern with seed 3 is zero only where the offset modulo 256
    // is 219, which none of these ranges touch, so a zero found here was put there by the setter.
    const std::pair<uint32_t, uint32_t> cleared[] = {{740, 4},  {744, 4},  {1936, 4}, {1940, 4},
                                                     {5432, 4}, {5436, 4}, {4388, 8}, {1608, 4}};
    for (auto [offset, size] : cleared)
        for (uint32_t i = 0; i < size; ++i) {
            EXPECT_EQ(sent[offset + i], 0) << offset;
            // The same bytes are cleared in the local copy, so that the comparison of the first
            // 10676 bytes below can expect equality.
            image[offset + i] = 0;
        }
    // The CRC sits directly after the 10676 bytes it covers and is taken over the cleared fields,
    // so clearing has to come before the calculation.
    EXPECT_EQ(pd::Load32(&sent[10676]), pd::CalcCrc32(sent.data(), 10676));
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 10676, image.begin()));
    // The live image is what was sent.
    EXPECT_EQ(std::memcmp(pd::CFG, sent.data(), pd::kCfgSize), 0);
}

TEST(SetConfiguration, TemporarilyDisabledOutputsGoFirst) {
    MemoryTransport link;
    AcknowledgingPanel panel;
    // Bit 3 gives the value 8, sent with the low byte first as 08 00 00 00 in a frame of its own
    // ahead of the image.
    pd::WriteU32(st::kNo, st::Temporary_Disabled_Output, 1u << 3);
    std::vector<uint8_t> image(pd::kCfgSize, 0x11);
    ASSERT_EQ(SetConfiguration(image.data()), 1);
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].structure, 1);
    EXPECT_EQ(frames[0].offset, 944);
    EXPECT_EQ(frames[0].count, 4);
    EXPECT_EQ(frames[0].data, (std::vector<uint8_t>{0x08, 0, 0, 0}));
    EXPECT_EQ(frames[1].count, pd::kCfgSize);
}

TEST(SetConfiguration, RefusedWithLimitedAccessNullImageOrNoLink) {
    std::vector<uint8_t> image(pd::kCfgSize, 0x22);
    {
        MemoryTransport link;
        // Tried before access is limited, so the null pointer alone is the reason for the refusal.
        EXPECT_EQ(SetConfiguration(nullptr), 0);
        link.SetLimitedAccess(true);
        EXPECT_EQ(SetConfiguration(image.data()), 0);
        EXPECT_TRUE(link.Bytes().empty());
        // A refused image must not reach the live configuration either: byte 100 would be 0x22 if
        // it had been copied.
        EXPECT_NE(pd::ReadU8(cf::kNo, 100), 0x22);
    }
    // The transport went out of scope with the block above, so this call finds no link.
    EXPECT_EQ(SetConfiguration(image.data()), 0);
}

TEST(SetConfiguration, FailedWriteGivesZeroWithTheSendError) {
    MemoryTransport link;
    link.SetWriteFails(true);
    std::vector<uint8_t> image(pd::kCfgSize, 0x33);
    EXPECT_EQ(SetConfiguration(image.data()), 0);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_SEND);
}

TEST(SetConfiguration, NetworkRestartEndsTheConnectionAfterTheAcknowledgement) {
    MemoryTransport link;
    AcknowledgingPanel panel;
    SetRestartNetworkAfterConfig();
    EXPECT_TRUE(pd::TestBit(st::kNo, st::Restart_Network, st::Restart_Network_Bit));
    std::vector<uint8_t> image(pd::kCfgSize, 0x44);
    // Drops anything recorded while the restart was ordered, so that frame 0 below is the image.
    link.ClearFrames();
    EXPECT_EQ(SetConfiguration(image.data()), 1);
    EXPECT_FALSE(halvoranlink::Link().connected.load());
    // The order is used up by one configuration; if the bit stayed set, the next one would end the
    // connection as well.
    EXPECT_FALSE(pd::TestBit(st::kNo, st::Restart_Network, st::Restart_Network_Bit));
    EXPECT_FALSE(halvoranlink::Link().writeAcknowledged.load());
    const auto frames = link.Frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].count, pd::kCfgSize);
    EXPECT_EQ(frames.back().structure, 55);  // the log-out
}

TEST(GetConfiguration, CopiesTheLiveImageWithTheDisabledOutputs) {
    MemoryTransport link;
    pd::WriteU32(st::kNo, st::Temporary_Disabled_Output, 0x8001);
    std::vector<uint8_t> buffer(pd::kCfgSize + 10, 0xAB);
    EXPECT_NE(GetConfiguration(buffer.data(), unsigned(buffer.size())), 0);
    EXPECT_EQ(pd::Load32(&buffer[cf::Temporary_output_Disable]), 0x8001u);
    // The buffer equals the live image, disabled outputs included, so 0x8001 now stands in CFG too
    // and not just in the caller's copy.
    EXPECT_EQ(std::memcmp(buffer.data(), pd::CFG, pd::kCfgSize), 0);
    EXPECT_EQ(buffer[pd::kCfgSize], 0xAB);

    // Ten bytes of 0xAB followed by ten of 0xCD: with a size of 10 the getter must stop at the
    // boundary, leaving byte 10 at 0xCD.
    std::vector<uint8_t> small(10, 0xAB);
    small.resize(20, 0xCD);
    EXPECT_NE(GetConfiguration(small.data(), 10), 0);
    EXPECT_EQ(std::memcmp(small.data(), pd::CFG, 10), 0);
    EXPECT_EQ(small[10], 0xCD);
    EXPECT_EQ(GetConfiguration(nullptr, 100), 0);
}

TEST(GetConfiguration, LimitedAccessCopiesNothing) {
    MemoryTransport link;
    link.SetLimitedAccess(true);
    std::vector<uint8_t> buffer(pd::kCfgSize, 0xAB);
    // The result is 1 although nothing was copied, so a caller cannot tell from it that access is
    // limited; only the untouched buffer shows it.
    EXPECT_EQ(GetConfiguration(buffer.data(), unsigned(buffer.size())), 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(pd::kCfgSize, 0xAB));
}

using commandtest::ListCase;

class DeviceLists : public testing::TestWithParam<ListCase> {};

// The link the echoing panel answers on.
MemoryTransport* echoLink = nullptr;

// The panel's echo of the last list written: the list as the panel now holds it, delivered by
// the window messages the library dispatches while it waits for it.
void EchoLastList() {
    const auto frames = echoLink->Frames();
    // Nothing is echoed until the newest frame is one for STAT, the structure that holds the
    // lists.
    if (frames.empty() || frames.back().structure != st::kNo)
        return;
    const halvoranlink::RecordedFrame& f = frames.back();
    echoLink->Receive(halvoranlink::MakeLinkFrame(f.structure, f.offset, uint16_t(f.data.size()),
                                                  f.data.data(), f.count));
}

// While it exists, every wait of the library gets the echo of the last list written on link.
class EchoingPanel {
public:
    explicit EchoingPanel(MemoryTransport& link) {
        // The pump function takes no argument and finds the transport through this global, so the
        // pointer is set before the function is installed and cleared after it is removed. Declare
        // the object after its transport, so that it is destroyed first.
        echoLink = &link;
        SetMessagePumpFunction(EchoLastList);
    }
    ~EchoingPanel() {
        SetMessagePumpFunction(nullptr);
        echoLink = nullptr;
    }
    EchoingPanel(const EchoingPanel&) = delete;
    EchoingPanel& operator=(const EchoingPanel&) = delete;
};

// The mirror takes the list from the panel's echo, not from the setter.
TEST_P(DeviceLists, SetterSendsTheWholeListAndTheEchoFillsTheMirror) {
    MemoryTransport link;
    EchoingPanel panel(link);
    const ListCase& c = GetParam();
    const std::vector<uint8_t> list = Pattern(c.size, 5);
    // Returns 1 because the echo arrives during the wait. For RadioZonesConfig that means one
    // frame at offset 2300 with 160 bytes, then the same 160 bytes back into the mirror.
    ASSERT_EQ(c.set(list.data()), 1);
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 1);
    EXPECT_EQ(frames[0].offset, c.offset);
    EXPECT_EQ(frames[0].count, c.size);
    EXPECT_EQ(frames[0].data, list);
    std::vector<uint8_t> back(c.size);
    EXPECT_NE(c.get(back.data(), int(back.size())), 0);
    EXPECT_EQ(back, list);
}

TEST_P(DeviceLists, GetterCopiesAtMostTheListAndStartsFromTheReset) {
    MemoryTransport link;
    const ListCase& c = GetParam();
    // 0x5A differs from both reset bytes in the table, 0 and 0xFF, so copied and untouched bytes
    // can be told apart.
    std::vector<uint8_t> buffer(c.size + 40, 0x5A);
    EXPECT_NE(c.get(buffer.data(), int(buffer.size())), 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.size),
              std::vector<uint8_t>(c.size, c.resetByte));
    EXPECT_EQ(buffer[c.size], 0x5A);

    std::vector<uint8_t> small(c.size, 0x5A);
    EXPECT_NE(c.get(small.data(), 10), 0);
    EXPECT_EQ(small[9], c.resetByte);
    EXPECT_EQ(small[10], 0x5A);
    // A size of zero or less and a null buffer still give a nonzero result, whereas
    // GetConfiguration returns 0 for null.
    EXPECT_NE(c.get(small.data(), 0), 0);
    EXPECT_NE(c.get(small.data(), -5), 0);
    EXPECT_NE(c.get(nullptr, 100), 0);
}

TEST_P(DeviceLists, LimitedAccessNeitherCopiesNorSends) {
    MemoryTransport link;
    const ListCase& c = GetParam();
    link.SetLimitedAccess(true);
    const std::vector<uint8_t> list = Pattern(c.size, 9);
    EXPECT_EQ(c.set(list.data()), 0);
    EXPECT_TRUE(link.Bytes().empty());
    std::vector<uint8_t> buffer(c.size, 0x5A);
    EXPECT_EQ(c.get(buffer.data(), int(buffer.size())), 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(c.size, 0x5A));
    // Access is restored just to read the mirror: it still holds the reset bytes, so the refused
    // setter did not change it.
    link.SetLimitedAccess(false);
    std::vector<uint8_t> mirror(c.size);
    c.get(mirror.data(), int(mirror.size()));
    EXPECT_EQ(mirror, std::vector<uint8_t>(c.size, c.resetByte));
}

TEST_P(DeviceLists, FailedWriteOrNoLinkGivesZero) {
    const ListCase& c = GetParam();
    const std::vector<uint8_t> list = Pattern(c.size, 1);
    {
        MemoryTransport link;
        // Checked while writes still work, so the null list itself causes the 0.
        EXPECT_EQ(c.set(nullptr), 0);
        link.SetWriteFails(true);
        EXPECT_EQ(c.set(list.data()), 0);
        EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_SEND);
    }
    EXPECT_EQ(c.set(list.data()), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceLists, testing::ValuesIn(commandtest::kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
