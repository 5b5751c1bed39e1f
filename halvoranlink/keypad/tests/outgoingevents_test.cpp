// The requests marked in structures 17, 19 and 27 leave as one-bit frames, in a fixed order,
// once each.

#include <mutex>
#include <vector>

#include "halvoranlink/keypad/outgoingevents.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace ek = pd::evt_keypad;
namespace eu = pd::evt_user;
namespace erk = pd::evt_remote_keypad;

// One request bit, addressed by structure number, byte offset of its 32-bit word and bit number
// within that word.
struct Mark {
    int structure;
    uint32_t offset;
    uint32_t bit;
    bool set;  // the bit as the incoming copy holds it at send time
};

class OutgoingEventsTest : public KeypadLogicTest {
protected:
    // A mark says only which bit to send. Its value is read from the structure at send time, so
    // the bit is written there first when the frame should set it; otherwise it is left clear.
    void MarkAll(const std::vector<Mark>& marks) {
        for (const Mark& m : marks) {
            if (m.set) pd::SetBits(m.structure, m.offset, 1u << m.bit);
            halvoranlink::MarkEventToSend(m.structure, m.offset, m.bit);
        }
    }
    void Send() {
        // Sending reads the shared structures, so the model lock is held around the call.
        std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
        halvoranlink::SendOutgoingEvents();
    }
};

TEST_F(OutgoingEventsTest, MarkedKeepAliveLeavesAsOneSetBitsFrame) {
    MarkAll({{17, ek::Keypad_Live_Event, 8, true}});
    Send();
    const std::vector<SentFrame> frames = TakeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 17);
    EXPECT_EQ(frames[0].offset, 160u);
    EXPECT_EQ(frames[0].count, 0u);
    // Bit 8 is 0x00000100, which goes out low byte first as 00 01 00 00.
    EXPECT_EQ(frames[0].data, (std::vector<uint8_t>{0x00, 0x01, 0x00, 0x00}));
    EXPECT_TRUE(halvoranlink::EventSendMasksEmpty());
}

TEST_F(OutgoingEventsTest, MarkedBitThatIsClearLeavesAsResetBits) {
    // No bit is written for this mark, so the frame must tell the panel to clear mask 0x2 instead
    // of setting it.
    MarkAll({{27, erk::Flags, erk::Remote_Keypad_Registration_Event_Bit, false}});
    Send();
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(27, 0, 0x2, false)});
}

TEST_F(OutgoingEventsTest, OnlyMarkedBitsAreSent) {
    // A frame from the panel wrote these into the incoming copies; nothing marked them.
    pd::SetBits(17, ek::Keypad_Live_Event, 0x1FF);
    pd::SetBits(19, eu::User_Code_Event, 0xFFFF);
    // 0x7E covers bits 1 to 6, among them the registration request; sending it back unmarked would
    // echo the panel's own data as a new request.
    pd::SetBits(27, erk::Flags, 0x7E);
    Send();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(OutgoingEventsTest, NothingIsSentWithoutACommandChannelAndTheMarksAreDropped) {
    pd::WriteU32(pd::stat::kNo, pd::stat::Command_Channel, 0);
    MarkAll({{17, ek::Keypad_Live_Event, 8, true}, {19, eu::Access_Tag_Request_Event, 3, true}});
    Send();
    EXPECT_TRUE(TakeFrames().empty());
    EXPECT_TRUE(halvoranlink::EventSendMasksEmpty());
    // With the channel restored, a second send shows that the marks were discarded and not merely
    // held back.
    pd::WriteU32(pd::stat::kNo, pd::stat::Command_Channel, 30);
    Send();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(OutgoingEventsTest, NothingIsSentWhileDisconnectedAndTheMarksAreDropped) {
    halvoranlink::Link().connected = false;
    MarkAll({{27, erk::Flags, erk::Remote_Keypad_Config_Request_Event_Bit, true}});
    Send();
    // Checked before the link is restored: the marks must go during the failed send, or a stale
    // request would leave after reconnecting.
    EXPECT_TRUE(halvoranlink::EventSendMasksEmpty());
    halvoranlink::Link().connected = true;
    Send();
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(OutgoingEventsTest, AreaRequestsOfOneKeypadGoAreaByArea) {
    MarkAll({{17, ek::Area_Arm_Keypad_Request_Event + 32, 2, true}, {17, ek::Area_Arm_Keypad_Request_Event + 32, 0, true}});
    Send();
    // Both bits lie in the same word, yet each area gets a frame of its own, lowest area first, in
    // place of a single frame with mask 0x5.
    EXPECT_EQ(TakeFrames(), (std::vector<SentFrame>{BitFrame(17, 36, 0x1), BitFrame(17, 36, 0x4)}));
}

// Marks made in any order leave in the order of the structures and of their field lists.
TEST_F(OutgoingEventsTest, FramesFollowTheFixedSendingOrder) {
    // The list is both the input and the expected result. The fields are laid out differently:
    // Time_Zone_Code_Event + 4 * 7 is time zone 7 with a bit per keypad, while User_Code_Event +
    // 32 is keypad 8 with a bit per user. The order therefore follows the sending loops, not the
    // offsets. In the area fields, for example, arm and stay of area 1 both precede arm of area 3.
    const std::vector<Mark> sendingOrder = {
        {17, ek::Flags, ek::Nonpaired_Keypad_Registration_Event_Bit, true},
        {17, ek::Flags, ek::Chime_Request_Event_Bit, true},
        {17, ek::Keypad_Live_Event, 2, true},             // keypad 2: all its one-bit fields ...
        {17, ek::Prev_Log_To_View_Event, 2, true},
        {17, ek::Bypass_Group_Request_Event, 8, true},    // ... before keypad 8's
        {17, ek::Wrong_Password_Event, 8, true},
        {17, ek::Time_Zone_Code_Event + 4 * 7, 1, true},  // keypad 1 before keypad 8
        {17, ek::Time_Zone_Code_Event, 8, true},
        {17, ek::Bypass_Zone_Request_Event + 32, 5, true},
        {17, ek::Area_Arm_Keypad_Request_Event + 32, 1, true},
        {17, ek::Area_Stay_Keypad_Request_Event + 32, 1, true},
        {17, ek::Area_Arm_Keypad_Request_Event + 32, 3, true},
        {17, ek::Change_Output_Request_Event + 32, 0, true},
        {17, ek::Change_Output_Request_Event + 32, 15, true},
        {19, eu::Access_Tag_Request_Event, 0, true},    // one-bit-per-user fields of every user ...
        {19, eu::Access_Tag_Request_Event, 4, true},
        {19, eu::User_Code_Event + 32, 0, true},        // ... before the per-keypad words
        {19, eu::User_Config_Request_Event + 4, 4, true},  // keypad 1 before keypad 8
        {19, eu::Duress_Code_Event + 32, 4, true},
        {19, eu::Remote_User_Output_On_Request_Event + 4 * 3, 4, true},
        {19, eu::User_Selected_Arm_Request_Event + 4, 4, true},
        {19, eu::Bypass_Zone_User_Request_Event + 4 * 4, 0, true},
        {19, eu::Remote_User_Bypass_Zone_Request_Event + 4 * 4, 0, true},
        {27, erk::Flags, erk::Remote_Keypad_Registration_Event_Bit, true},
        {27, erk::Flags, erk::Remote_Keypad_Config_Request_Event_Bit, true},
        {27, erk::Get_Zone_Pictures_Event, 3, true},
        {27, erk::Ultimate_Area_Disarm_Request_Event, 0, true},
        {27, erk::Ultimate_Output_Off_Request_Event, 2, false},
    };
    // Marking in exactly the reverse order makes sure that no frame lands in its place just
    // because it was marked early.
    std::vector<Mark> scrambled(sendingOrder.rbegin(), sendingOrder.rend());
    MarkAll(scrambled);
    Send();
    std::vector<SentFrame> expected;
    for (const Mark& m : sendingOrder) expected.push_back(BitFrame(m.structure, m.offset, 1u << m.bit, m.set));
    EXPECT_EQ(TakeFrames(), expected);
    EXPECT_TRUE(halvoranlink::EventSendMasksEmpty());
}

// A pass that marked nothing (each 100 ms tick) leaves STAT's loop counters where the three
// structures' loops leave them, whatever they held before.
TEST_F(OutgoingEventsTest, APassWithNothingMarkedLeavesTheCountersWhereTheLoopsDo) {
    namespace st = pd::stat;
    const uint32_t counters[] = {st::Current_Keypad, st::Current_User,   st::Current_Zone,
                                 st::Current_Output, st::Current_Area,   st::Current_Time_Zone};
    // Gives the counters the distinct values 1000 to 1005. Each call starts again at 1000, so the
    // two runs compared below begin from the same state.
    const auto scramble = [&] {
        uint32_t value = 1000;
        for (uint32_t offset : counters) pd::WriteU32(st::kNo, offset, value++);
    };
    const auto read = [&] {
        std::vector<uint32_t> values;
        for (uint32_t offset : counters) values.push_back(pd::ReadU32(st::kNo, offset));
        return values;
    };
    // The three loops are first run directly to get the reference values; the combined send must
    // then end with the same ones.
    scramble();
    {
        std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
        halvoranlink::SendKeypadEvents();
        halvoranlink::SendUserEvents();
        halvoranlink::SendRemoteKeypadEvents();
    }
    const std::vector<uint32_t> byTheLoops = read();
    scramble();
    Send();
    EXPECT_EQ(read(), byTheLoops);
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(OutgoingEventsTest, MarksOutsideTheMaskImagesAreIgnored) {
    // ek::kSize is the first offset past the structure. The next offset, 0xFFFFFFFE, would wrap to
    // 2 if 4 were added in 32 bits, so a plain end-of-range sum would let it through. Bit 32 does
    // not exist in a 32-bit word, and structure 13 has no send mask.
    halvoranlink::MarkEventToSend(17, ek::kSize, 0);
    halvoranlink::MarkEventToSend(17, 0xFFFFFFFE, 1);
    halvoranlink::MarkEventToSend(19, 0, 32);
    halvoranlink::MarkEventToSend(13, 0, 1);
    EXPECT_TRUE(halvoranlink::EventSendMasksEmpty());
    EXPECT_EQ(halvoranlink::EventSendMask(13), nullptr);
}

// End to end: a request the logic raises in several passes of an iteration leaves once.
TEST_F(KeypadLogicTest, RequestRaisedInEveryAreaPassIsSentOnce) {
    // The four area passes of Work_Mode each raise the request, but they mark the same bit, so one
    // frame results. The second run shows that sending used up the mark.
    Press(kFire);
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Fire_Notify_Event, 0x100)});
    Run();
    EXPECT_TRUE(TakeFrames().empty());
}

}  // namespace
}  // namespace keypadtest
