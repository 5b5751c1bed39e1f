// The information requests over the memory transport: what each clears and sends, the
// channel rule, and an answer that arrives while the caller's messages are dispatched.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
using halvoranlink::MakeLinkFrame;
using halvoranlink::MemoryTransport;

// One range of the STAT mirror, with offset counted in bytes from the start of the structure.
struct Cleared {
    uint32_t offset;
    std::vector<uint8_t> bytes;  // what the mirror holds there after the request started
};

struct RequestCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only if it captures nothing; that is
    // why the buffers the cases write to are at namespace scope.
    int (*call)(int timeoutSeconds);
    uint16_t offset;
    uint32_t mask;
    std::vector<Cleared> cleared;
};
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

char textBuffer[128];
uint8_t recordBuffer[48];

std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }
// The 28 bytes from STAT offset 248 are zero except for the provider name at byte 8, offset 256.
// The copy takes 14 bytes, the 13 characters and their terminator, so a GSM answer that brings no
// name still reads as a text.
std::vector<uint8_t> GsmCleared() {
    std::vector<uint8_t> bytes = Zeros(28);
    std::memcpy(bytes.data() + 8, "-- Unknown --", 14);
    return bytes;
}

// The ranges lie side by side: the record takes 180 to 227, Ethernet 228 to 247 and GSM 248 to
// 275. A clear that ran too long would therefore wipe a neighbour's answer.
const RequestCase kCases[] = {
    {"Battery", [](int t) { return GetBatteryVoltage(textBuffer, sizeof textBuffer, t); }, 0,
     0x2000, {{168, Zeros(4)}}},
    {"RfModule", [](int t) { return GetRFModuleVersion(textBuffer, sizeof textBuffer, t); }, 0,
     0x4000, {{176, Zeros(4)}}},
    {"Gsm", [](int t) { return GetGSMModuleInfo(textBuffer, sizeof textBuffer, t); }, 0, 0x8000,
     {{248, GsmCleared()}}},
    {"Ethernet", [](int t) { return GetEthernetInfo(textBuffer, sizeof textBuffer, t); }, 0,
     0x10000, {{228, Zeros(20)}}},
    {"FullPanelInfo", [](int t) { return GetFullPanelInfo(recordBuffer, sizeof recordBuffer, t); },
     252, 0x100, {{180, Zeros(48)}}},
};

class InfoRequest : public testing::TestWithParam<RequestCase> {
protected:
    void SetUp() override {
        // Fills offsets 168 to 299, which covers each range in the table and the radio word at
        // 296, with a value that no clear leaves behind. Without it, bytes that were zero already
        // would pass for cleared ones.
        std::memset(pd::StructBuffer(pd::kSTAT) + 168, 0x55, 300 - 168);
        // Drops what was recorded before the request, so that the test can expect exactly one
        // frame.
        link_.ClearFrames();
    }
    MemoryTransport link_;
};

TEST_P(InfoRequest, ClearsItsAnswerThenSendsItsBit) {
    // A zero timeout sends without waiting, so the result is 0 and the mirror is still as the
    // clear left it.
    EXPECT_EQ(GetParam().call(0), 0);
    for (const Cleared& c : GetParam().cleared) {
        const uint8_t* at = pd::StructBuffer(pd::kSTAT) + c.offset;
        EXPECT_EQ(std::vector<uint8_t>(at, at + c.bytes.size()), c.bytes) << "offset " << c.offset;
    }
    // Checked for all requests, but it matters most for the RF module's: its answer uses this word
    // as well, yet only the version word at 176 is cleared.
    EXPECT_EQ(pd::ReadU32(pd::kSTAT, 296), 0x55555555u) << "the radio word is not the request's";
    const auto frames = link_.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 17);
    EXPECT_EQ(frames[0].offset, GetParam().offset);
    EXPECT_EQ(frames[0].count, 0);
    EXPECT_EQ(frames[0].value(), GetParam().mask);
}

TEST_P(InfoRequest, NothingIsSentWhileTheCommandChannelIsZero) {
    pd::WriteU32(pd::kSTAT, pd::stat::Command_Channel, 0);
    EXPECT_EQ(GetParam().call(0), 0);
    EXPECT_TRUE(link_.Frames().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, InfoRequest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The panel's answer, delivered by the first dispatched message.
MemoryTransport* answeringLink = nullptr;
std::vector<std::vector<uint8_t>> pendingAnswer;
// The library calls this again and again during a wait. Emptying the list after the first delivery
// makes the answer arrive once, and a later request gets nothing unless the test fills the list
// again.
void DeliverAnswer() {
    for (const auto& frame : pendingAnswer)
        answeringLink->Receive(frame);
    pendingAnswer.clear();
}

std::vector<uint8_t> Word(uint16_t offset, uint32_t value) {
    uint8_t bytes[4];
    pd::Store32(bytes, value);
    return MakeLinkFrame(pd::kSTAT, offset, 4, bytes, 4);
}

TEST(InfoAnswer, ArrivesWhileTheCallersMessagesAreDispatched) {
    MemoryTransport link;
    answeringLink = &link;
    SetMessagePumpFunction(DeliverAnswer);
    // The version word holds 1 in its upper half and 7 in its lower, giving "1.7"; 43392 is in
    // hundredths of a MHz, and its clear top bit gives 21120 baud. The version, which is the word
    // the request clears, comes last.
    pendingAnswer = {Word(296, 43392), Word(176, (1u << 16) | 7)};
    EXPECT_EQ(GetRFModuleVersion(textBuffer, sizeof textBuffer, 2), 1);
    EXPECT_STREQ(textBuffer, "ver. 1.7  433.92 MHz  21120 baud");

    // Three words for address, mask and gateway, then the 6 MAC bytes at 12 to 17; the last two
    // bytes of the 20 stay zero.
    std::vector<uint8_t> ethernet(20, 0);
    pd::Store32(ethernet.data(), 0x0A000001);
    pd::Store32(ethernet.data() + 4, 0xFF000000);
    pd::Store32(ethernet.data() + 8, 0x0A0000FE);
    const uint8_t mac[6] = {1, 2, 3, 0xAB, 0xCD, 0xEF};
    std::memcpy(ethernet.data() + 12, mac, 6);
    pendingAnswer = {MakeLinkFrame(pd::kSTAT, 228, 20, ethernet.data(), 20)};
    EXPECT_EQ(GetEthernetInfo(textBuffer, sizeof textBuffer, 2), 1);
    EXPECT_STREQ(textBuffer, "IP  :10.0.0.1, Mask:255.0.0.0, Gatw:10.0.0.254, MAC :01-02-03-AB-CD-EF");
    // The pump function and the link pointer outlive this test, while link does not; left set, a
    // later wait would call into a destroyed object.
    SetMessagePumpFunction(nullptr);
    answeringLink = nullptr;
}

// Covers record bytes from up to but not including to, each holding 0xA0 plus its index.
// RecordPart(24, 40) thus writes 16 bytes at STAT offset 204, starting with 0xB8, so a part stored
// in the wrong place shows up.
std::vector<uint8_t> RecordPart(uint32_t from, uint32_t to) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = from; i < to; ++i)
        bytes.push_back(uint8_t(0xA0 + i));
    return MakeLinkFrame(pd::kSTAT, uint16_t(180 + from), uint16_t(bytes.size()), bytes.data(),
                         uint16_t(bytes.size()));
}

// Sets bit 8 of the word at offset 44 in structure 13; kCountSetBits in place of a byte count
// marks the frame as setting bits, not storing data.
std::vector<uint8_t> PanelInfoReady() {
    uint8_t mask[4];
    pd::Store32(mask, 1u << 8);
    return MakeLinkFrame(13, 44, 4, mask, halvoranlink::kCountSetBits);
}

// The panel may fill the record with several frames: the ready event is the answer only once
// all of them came since the request.
TEST(InfoAnswer, TheFullInformationIsAnsweredOnlyOnceItsWholeRecordCame) {
    MemoryTransport link;
    answeringLink = &link;
    SetMessagePumpFunction(DeliverAnswer);
    // Record bytes reach at most 0xCF in this pattern, so 0xEE in the buffer can only mean that
    // nothing was copied.
    std::memset(recordBuffer, 0xEE, sizeof recordBuffer);
    // Only 24 of the 48 bytes come before the ready event, so the request must run out its second
    // and return 0.
    pendingAnswer = {RecordPart(0, 24), PanelInfoReady()};
    EXPECT_EQ(GetFullPanelInfo(recordBuffer, sizeof recordBuffer, 1), 0) << "half a record";
    EXPECT_EQ(recordBuffer[0], 0xEE);

    // The parts add up to the whole record: 24 + 16 + 4 + 4 = 48 bytes, with the last two words at
    // 220 and 224, which are record bytes 40 and 44. The first part is sent again because the one
    // from the failed request no longer counts.
    pendingAnswer = {RecordPart(0, 24), RecordPart(24, 40), Word(220, 0xABACADAE),
                     Word(224, 0xAFB0B1B2), PanelInfoReady()};
    ASSERT_EQ(GetFullPanelInfo(recordBuffer, sizeof recordBuffer, 2), 1);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(recordBuffer[i], uint8_t(0xA0 + i)) << i;
    EXPECT_EQ(pd::Load32(recordBuffer + 40), 0xABACADAEu);
    EXPECT_EQ(pd::Load32(recordBuffer + 44), 0xAFB0B1B2u);
    SetMessagePumpFunction(nullptr);
    answeringLink = nullptr;
}

}  // namespace
