// The command exports through the memory transport: the exact request each one writes, the
// mirror states that keep it from being sent, and the limited-access and channel rules.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
using halvoranlink::MemoryTransport;
using halvoranlink::RecordedFrame;

// Runs the exported commands over a link held in memory and compares the frames they write with
// the expected ones. A table row gives a setup that writes panel state into the mirror, a command
// to call and the frames that must result. Two parameterised tests walk that table, once as it
// stands and once with the command channel word zeroed; the other tests cover limited access, a
// missing link, raw frames and the restart order. The mirror and the connection are global to the
// exports, so a test constructs its MemoryTransport before it sets any state or calls a command.
struct Sent {
    int structure;
    int offset;
    uint32_t mask;
};

// An empty frames list means the command must stay silent. The list is compared as a vector, so
// with two frames their order counts as well.
struct CommandCase {
    const char* name;
    std::function<void()> setup;
    std::function<void()> command;
    std::vector<Sent> frames;
};

// gtest cannot print the std::function members usefully, so a failing case shows its name.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// Each area has its own 32-bit state word, 4 bytes after the one before: area 3 lies at Area_State
// + 12. The write replaces the whole word, so no earlier state bit is left standing.
void SetAreaState(int area, uint32_t state) { pd::WriteU32(bb::kNo, bb::Area_State + 4 * area, state); }
// The ready flags of all areas share one word, a bit per area, so this sets or clears a single bit
// (area 2 is 0x4) and leaves the other areas as they were.
void SetReady(uint32_t field, int area, bool ready) {
    ready ? pd::SetBits(bb::kNo, field, 1u << area) : pd::ClearBits(bb::kNo, field, 1u << area);
}
// Stands in for a missing setup: the tests call setup for every row, and an empty std::function
// would throw.
void Nothing() {}

// Masks are 1 shifted by the zero-based index, so ArmArea(1) sends 0x2 and BypassZone(31) sends
// 0x80000000. The rows just past the end (area 4, zone 32, output 16) and area -1 expect no frame
// at all. Disarming is sent for state words 1, 4, 8 and 16, but not for 2 or 32.
const std::vector<CommandCase> kCommandCases = {
    {"ArmReadyDisarmedArea", [] { SetAreaState(1, 2); SetReady(bb::Area_is_Ready_to_Arm, 1, true); },
     [] { ArmArea(1); }, {{27, 4, 0x2}}},
    {"ArmArmedArea", [] { SetAreaState(1, 1); SetReady(bb::Area_is_Ready_to_Arm, 1, true); },
     [] { ArmArea(1); }, {}},
    {"ArmAreaNotReady", [] { SetAreaState(1, 2); SetReady(bb::Area_is_Ready_to_Arm, 1, false); },
     [] { ArmArea(1); }, {}},
    {"ArmAreaReadyOnlyToStay", [] { SetAreaState(2, 2); SetReady(bb::Area_is_Ready_to_Arm, 2, false);
                                    // Being ready to stay arm must not let a full arm through:
                                    // ArmArea has to go by its own ready word, so this row expects
                                    // nothing.
                                    SetReady(bb::Area_is_Ready_to_Stay_Arm, 2, true); },
     [] { ArmArea(2); }, {}},
    {"StayArmReadyArea", [] { SetAreaState(3, 2); SetReady(bb::Area_is_Ready_to_Stay_Arm, 3, true); },
     [] { StayArmArea(3); }, {{27, 8, 0x8}}},
    {"StayArmAreaInStay", [] { SetAreaState(3, 4); SetReady(bb::Area_is_Ready_to_Stay_Arm, 3, true); },
     [] { StayArmArea(3); }, {}},
    {"DisarmArmedArea", [] { SetAreaState(0, 1); }, [] { DisarmArea(0); }, {{27, 12, 0x1}}},
    {"DisarmStayArea", [] { SetAreaState(2, 4); }, [] { DisarmArea(2); }, {{27, 12, 0x4}}},
    {"DisarmArmingArea", [] { SetAreaState(2, 8); }, [] { DisarmArea(2); }, {{27, 12, 0x4}}},
    {"DisarmStayArmingArea", [] { SetAreaState(1, 16); }, [] { DisarmArea(1); }, {{27, 12, 0x2}}},
    {"DisarmDisarmedArea", [] { SetAreaState(0, 2); }, [] { DisarmArea(0); }, {}},
    {"DisarmEmptyArea", [] { SetAreaState(0, 32); }, [] { DisarmArea(0); }, {}},
    {"ArmAreaFour", Nothing, [] { ArmArea(4); }, {}},
    {"DisarmAreaMinusOne", Nothing, [] { DisarmArea(-1); }, {}},
    {"ResetAreaAlarms", Nothing, [] { ResetAreaAlarms(3); }, {{27, 16, 0x8}}},
    {"ResetAreaAlarmsFour", Nothing, [] { ResetAreaAlarms(4); }, {}},
    {"ResetGeneralAlarms", Nothing, [] { ResetGeneralAlarms(); }, {{27, 0, 0x40}, {17, 228, 0x100}}},
    {"BypassZone0", Nothing, [] { BypassZone(0); }, {{17, 144, 0x1}}},
    {"BypassZone31", Nothing, [] { BypassZone(31); }, {{17, 144, 0x80000000}}},
    {"BypassZone32", Nothing, [] { BypassZone(32); }, {}},
    {"BypassGroup", Nothing, [] { BypassGroup(); }, {{17, 148, 0x100}}},
    {"ToggleOutputThatIsOn", [] { pd::SetBits(bb::kNo, bb::Output_is_On, 1u << 3); },
     [] { ToggleOutput(3); }, {{27, 24, 0x8}}},
    {"ToggleOutputThatIsOff", [] { pd::ClearBits(bb::kNo, bb::Output_is_On, 1u << 3); },
     [] { ToggleOutput(3); }, {{27, 20, 0x8}}},
    {"ToggleOutput16", Nothing, [] { ToggleOutput(16); }, {}},
    {"ToggleChime", Nothing, [] { ToggleChime(); }, {{17, 0, 0x4}}},
    {"DelinquencyAlarmArea2", Nothing, [] { SetAreaDelinquencyAlarm(2); }, {{1, 848, 0x4}}},
    {"DelinquencyAlarmArea4", Nothing, [] { SetAreaDelinquencyAlarm(4); }, {}},
    {"GetMemoryLog", Nothing, [] { GetMemoryLog(0); }, {{17, 256, 0x100}}},
    {"UpdateCanBusAfterConfig", Nothing, [] { SetUpdateCanBusAfterConfig(0); }, {{2, 0, 0x8}}},
    {"UpdateIPAfterConfig", Nothing, [] { SetUpdateIPAfterConfig(); }, {{1, 2868, 0x200}}},
    {"RestartNetworkAfterConfig", Nothing, [] { SetRestartNetworkAfterConfig(); },
     {{1, 2868, 0x40}}},
};

// Reduces the recorded frames to the three numbers a row lists. A count of 0 with four data bytes
// is a set-bits frame, whose value is the mask. The checks are EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::vector<Sent> SentFrames(const MemoryTransport& link) {
    std::vector<Sent> sent;
    for (const RecordedFrame& f : link.Frames()) {
        EXPECT_EQ(f.count, 0) << "set-bits frame expected";
        EXPECT_EQ(f.data.size(), 4u);
        sent.push_back({f.structure, f.offset, f.value()});
    }
    return sent;
}

// Comparing two vectors of Sent in EXPECT_EQ needs this operator.
bool operator==(const Sent& a, const Sent& b) {
    return a.structure == b.structure && a.offset == b.offset && a.mask == b.mask;
}
void PrintTo(const Sent& s, std::ostream* out) {
    *out << "{" << s.structure << ", " << s.offset << ", 0x" << std::hex << s.mask << "}";
}

class CommandFrames : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandFrames, SendExactlyTheRequestOfTheirState) {
    MemoryTransport link;
    GetParam().setup();
    GetParam().command();
    EXPECT_EQ(SentFrames(link), GetParam().frames);
}

// Rows that send a frame in the test above must send none here, although their setup has made the
// command permissible.
TEST_P(CommandFrames, SendNothingWhileTheCommandChannelIsZero) {
    MemoryTransport link;
    GetParam().setup();
    // Written after the setup and just before the command, so the zero is in force when the
    // command looks at the channel.
    pd::WriteU32(pd::stat::kNo, pd::stat::Command_Channel, 0);
    GetParam().command();
    EXPECT_TRUE(link.Frames().empty());
}

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandFrames, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandAccess, LimitedAccessSilencesEveryCommandButTheUnguardedOnes) {
    MemoryTransport link;
    // Area 0 is disarmed and ready both ways and area 1 is armed, so arming, stay arming and
    // disarming would all be sent under full access. Only the limited access can explain the
    // silence.
    SetAreaState(0, 2);
    SetReady(bb::Area_is_Ready_to_Arm, 0, true);
    SetReady(bb::Area_is_Ready_to_Stay_Arm, 0, true);
    SetAreaState(1, 1);
    link.SetLimitedAccess(true);
    ArmArea(0);
    StayArmArea(0);
    DisarmArea(1);
    ResetAreaAlarms(0);
    ResetGeneralAlarms();
    BypassZone(4);
    BypassGroup();
    ToggleOutput(2);
    ToggleChime();
    ExitConfigMode();
    SetRestartNetworkAfterConfig();
    SetUpdateIPAfterConfig();
    SetUpdateCanBusAfterConfig(0);
    EXPECT_TRUE(link.Frames().empty());
    // Silence on the link is not enough: the refused restart must not leave its flag set in the
    // mirror either.
    EXPECT_FALSE(pd::TestBit(pd::stat::kNo, pd::stat::Restart_Network, pd::stat::Restart_Network_Bit));

    // These do not look at the access the panel granted.
    SetAreaDelinquencyAlarm(1);
    GetMemoryLog(0);
    EXPECT_EQ(SendCustomInfo(0, 100, 1, "\x5A", 1), 1);
    const auto frames = link.Frames();
    // Fatal on a mismatch, because the lines below index the frames. They follow the order of the
    // calls: 1/848, then 17/256, then the custom frame to structure 0.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].structure, 1);
    EXPECT_EQ(frames[1].offset, 256);
    EXPECT_EQ(frames[2].structure, 0);
}

TEST(CommandAccess, NothingIsWrittenWhileNotConnected) {
    {
        // Lives only inside this block, so the calls below run after a link has ended.
        MemoryTransport link;
    }
    BypassZone(1);
    ResetGeneralAlarms();
    EXPECT_EQ(SendCustomInfo(0, 100, 1, "\x01", 1), 0);
    RestartCP();  // returns at once
}

TEST(SendCustomInfo, SendsTheFrameOfItsArgumentsUnchanged) {
    MemoryTransport link;
    const uint8_t data[] = {0x5A, 0x11, 0x22};
    EXPECT_EQ(SendCustomInfo(0x100, 100, 1, data, 1), 1);
    const std::vector<uint8_t> bytes = link.Bytes();
    // One byte of data gives ten in all: the length at 1 counts the whole frame, then come the
    // structure at 3, the offset at 4, the count at 6, the data at 8 and one closing byte. Of the
    // three bytes in data only the first goes out, as the length passed is 1.
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(pd::Load16(&bytes[1]), 10);
    EXPECT_EQ(bytes[3], 0);  // low 8 bits of the structure
    EXPECT_EQ(pd::Load16(&bytes[4]), 100);
    EXPECT_EQ(pd::Load16(&bytes[6]), 1);
    EXPECT_EQ(bytes[8], 0x5A);

    // Drops the first frame, so the next check sees the second call's frame alone.
    link.ClearFrames();
    EXPECT_EQ(SendCustomInfo(1, 2300, 3, data, 3), 1);
    const auto frames = link.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].count, 3);
    EXPECT_EQ(frames[0].data, std::vector<uint8_t>(data, data + 3));
}

TEST(SendCustomInfo, FailedWriteGivesZeroAndTheSendError) {
    MemoryTransport link;
    link.SetWriteFails(true);
    EXPECT_EQ(SendCustomInfo(1, 0, 4, "\0\0\0\0", 4), 0);
    // With no buffer the call still returns the code of the last error.
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_SEND);
}

TEST(SendCustomInfo, LengthWithoutDataSendsNothing) {
    MemoryTransport link;
    EXPECT_EQ(SendCustomInfo(1, 0, 4, nullptr, 4), 0);
    // Looks at the raw bytes, so that even a partly written frame would show.
    EXPECT_TRUE(link.Bytes().empty());
}

TEST(RestartCP, SendsTheRestartOrderAndDisconnects) {
    MemoryTransport link;
    RestartCP();
    const auto frames = link.Frames();
    // Only the first and the last frame are fixed; others may lie between the restart order and
    // the log-out.
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 57);
    EXPECT_EQ(frames[0].offset, 0);
    EXPECT_EQ(frames[0].count, 0);
    EXPECT_EQ(frames[0].data, std::vector<uint8_t>(4, 0));
    // The log-out follows, and the library is no longer connected.
    EXPECT_EQ(frames.back().structure, 55);
    EXPECT_EQ(DisconnectCP(), 0);
}

}  // namespace
