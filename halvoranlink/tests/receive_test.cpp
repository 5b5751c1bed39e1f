// Frames from the panel as the library receives them on its serial line, through the exports.

#include <algorithm>
#include <cstring>

#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

using panelsim::EncodeFrame;
using panelsim::EncodeWord;
using panelsim::SimFrame;

const char kMarkerText[] = "nStruct=40, offset=0x0, len=0, data=0x04";

class ReceiveTest : public ConnectedLinkTest {
protected:
    // A frame the library does not apply but describes: set bits 4 into structure 40.
    static std::vector<uint8_t> Marker() { return EncodeWord(40, 0, panelsim::kSetBits, 4); }
};

struct StreamCase {
    const char* name;
    std::vector<uint8_t> before;  // sent ahead of the marker frame
};

TEST_F(ReceiveTest, DisturbancesOnTheLineDoNotHideTheNextFrame) {
    std::vector<uint8_t> badSum = EncodeWord(41, 0, panelsim::kSetBits, 1);
    badSum.back() ^= 0xFF;
    const std::vector<uint8_t> misfit = EncodeFrame(41, 0, 600, {1, 2, 3, 4});
    std::vector<uint8_t> partial = EncodeWord(41, 8, 4, 5);
    partial.resize(6);
    const StreamCase cases[] = {
        {"modem text between frames", {'O', 'K', '\r', '\n'}},
        {"wrong sum", badSum},
        {"count that does not fit the length", misfit},
        {"structure number above 63", {0x7E, 13, 0, 70, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    // After a disturbance the library asks for the states again; their frame would follow the
    // marker's, so the panel keeps them back here.
    panel_->SetFrameHook([](panelsim::PanelSimulator&, const SimFrame& frame) {
        return panelsim::IsStatesRequest(frame);
    });
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLastMessage();
        std::vector<uint8_t> stream = c.before;
        const std::vector<uint8_t> marker = Marker();
        stream.insert(stream.end(), marker.begin(), marker.end());
        ASSERT_TRUE(panel_->Send(stream));
        EXPECT_TRUE(WaitForLastMessage(kMarkerText));
    }
}

TEST_F(ReceiveTest, FrameSplitAcrossReadsIsPutTogether) {
    ResetLastMessage();
    ASSERT_TRUE(panel_->SendSplit(Marker(), 3, 20ms));
    EXPECT_TRUE(WaitForLastMessage(kMarkerText));
}

TEST_F(ReceiveTest, UnappliedFrameStillReportsAStateChange) {
    ResetLastMessage();
    events_.Clear();
    ASSERT_TRUE(panel_->Send(Marker()));
    // The description is stored before the event is called.
    ASSERT_TRUE(WaitForLastMessage(kMarkerText));
    EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_STATE_CHANGED, 2s));
}

TEST_F(ReceiveTest, ConfigurationModeAnswersComeBeforeTheStateChange) {
    const struct {
        int bit;
        unsigned type;
    } cases[] = {{9, PANEL_EVENT_CONFIG_ENABLED}, {10, PANEL_EVENT_CONFIG_REJECTED}};
    for (const auto& c : cases) {
        events_.Clear();
        ASSERT_TRUE(panel_->SendWord(13, 0, panelsim::kSetBits, 1u << c.bit));
        ASSERT_TRUE(events_.WaitForAfter(c.type, PANEL_EVENT_STATE_CHANGED, 2s))
            << "bit " << c.bit;
        // The frame's own events: the answer, then its state change right behind it.
        const std::vector<unsigned> types = events_.Types();
        const auto answer = std::find(types.begin(), types.end(), c.type);
        ASSERT_NE(answer, types.end());
        ASSERT_NE(answer + 1, types.end()) << "bit " << c.bit;
        EXPECT_EQ(*(answer + 1), unsigned(PANEL_EVENT_STATE_CHANGED)) << "bit " << c.bit;
    }
}

TEST_F(ReceiveTest, LastMessageCopyFollowsTheErrorStringContract) {
    ASSERT_TRUE(panel_->Send(Marker()));
    ASSERT_TRUE(WaitForLastMessage(kMarkerText));
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    GetLastMessage(buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    GetLastMessage(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "nStruct");
    GetLastMessage(nullptr, 100);  // nothing to write to
}

TEST_F(LinkTest, ErrorStringCopyIsCutAndTerminated) {
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-no-such-port", 1);
    ASSERT_EQ(Connect(), 0);
    EXPECT_EQ(GetErrorString(nullptr, 0), 198);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetErrorString(buffer, 1), 198);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(GetErrorString(buffer, sizeof buffer), 198);
    EXPECT_STREQ(buffer, "Cannot ");
    EXPECT_EQ(GetErrorString(buffer, 0), 198);
    EXPECT_STREQ(buffer, "Cannot ") << "size 0 writes nothing";
}

}  // namespace
}  // namespace linktest
