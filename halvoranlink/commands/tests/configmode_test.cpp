// Configuration mode through the memory transport: the codes keyed in as keypad 8, the
// request sent, the refusals, and the panel's answer reaching the callback.

#include <gtest/gtest.h>

#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/eventrecorder.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkmodel.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;
namespace ks = paneldata::kstat;
using halvoranlink::MemoryTransport;
using halvoranlink::RecordedFrame;

// Keys codes in through EnterConfigMode and leaves through ExitConfigMode, judging both by the
// frames recorded and by keypad 8's mode. The fixture stores both codes and gives user 1 the
// rights needed, so the plain call succeeds and each test changes one condition. Entering only
// asks: the mode becomes 2 when the panel's enable event is received, which one test delivers by
// hand.
constexpr const char* kInstallerCode = "5555";
constexpr const char* kUserCode = "1234";

class ConfigMode : public testing::Test {
protected:
    void SetUp() override {
        pd::WriteU32(cf::kNo, cf::installer_code, halvoranlink::DigitsToCode(kInstallerCode));
        pd::WriteU32(cf::kNo, cf::user_code, halvoranlink::DigitsToCode(kUserCode));
        // User 1 is active, uses keypads and may let the installer in.
        pd::SetBits(pd::bus_bstat::kNo, pd::bus_bstat::Active_User, 1u);
        pd::SetBits(cf::kNo, cf::Keypad_User, 1u);
        pd::SetBits(cf::kNo, cf::User_can_allow_access_to_installer_mode, 1u);
        // Direct access is switched off so that the user code is required by default; the refusals
        // of empty and wrong user codes depend on it.
        pd::ClearBits(cf::kNo, cf::Direct_access_to_program_mode_for_installer_code,
                      1u << cf::Direct_access_to_program_mode_for_installer_code_Bit);
        // Comes last, so that frames recorded during the setup cannot be taken for the work of the
        // call under test.
        link.ClearFrames();
    }
    // A configuration request of keypad 8 among the frames sent.
    bool RequestSent() const {
        // The request may take either of two forms, a keypad event or a remote keypad event, and
        // one match is enough. The bit is tested with a mask, so other bits set in the same value
        // do not matter.
        for (const RecordedFrame& f : link.Frames()) {
            if (f.structure == pd::evt_keypad::kNo && f.offset == pd::evt_keypad::Config_Request_Event &&
                (f.value() & 0x100))
                return true;
            if (f.structure == pd::evt_remote_keypad::kNo && f.offset == 0 && f.count == 0 &&
                (f.value() & (1u << pd::evt_remote_keypad::Remote_Keypad_Config_Request_Event_Bit)))
                return true;
        }
        return false;
    }
    static bool BackInGuardAndWorkMode() {
        // Both must be back at 1: keypad 8's own mode and the menu mode in its status.
        return halvoranlink::Keypad8Mode() == 1 && pd::ReadU32(ks::kNo, ks::Menu_Mode) == 1;
    }
    MemoryTransport link;
};

TEST_F(ConfigMode, InstallerAndUserCodesAskThePanel) {
    // No answer from the panel is delivered here, so 1 means that the request went out, not that
    // configuration mode was entered.
    EXPECT_EQ(EnterConfigMode(kInstallerCode, kUserCode), 1);
    EXPECT_TRUE(RequestSent());
}

TEST_F(ConfigMode, DirectAccessNeedsOnlyTheInstallerCode) {
    pd::SetBits(cf::kNo, cf::Direct_access_to_program_mode_for_installer_code,
                1u << cf::Direct_access_to_program_mode_for_installer_code_Bit);
    // The same empty user code is refused in the table below, where direct access is off.
    EXPECT_EQ(EnterConfigMode(kInstallerCode, ""), 1);
    EXPECT_TRUE(RequestSent());
}

struct RefusalCase {
    const char* name;
    const char* installer;
    const char* user;
};
// GoogleTest picks this up for its messages; without it a failing case would be shown as raw
// bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// ConfigMode already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConfigModeRefusals : public ConfigMode, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ConfigModeRefusals, ResetKeypad8AndSendNoRequest) {
    EXPECT_EQ(EnterConfigMode(GetParam().installer, GetParam().user), 0);
    EXPECT_FALSE(RequestSent());
    // A code may be refused after keys were pressed, for instance 5555 accepted and then 4321 not,
    // and keypad 8 must not be left halfway through the entry.
    EXPECT_TRUE(BackInGuardAndWorkMode());
}

// Each row spoils one code and keeps the other valid, so the refusal can be put down to that code.
const RefusalCase kRefusals[] = {
    {"EmptyInstallerCode", "", kUserCode},
    {"NullInstallerCode", nullptr, kUserCode},
    {"WrongInstallerCode", "9999", kUserCode},
    {"EmptyUserCode", kInstallerCode, ""},
    {"WrongUserCode", kInstallerCode, "4321"},
};

INSTANTIATE_TEST_SUITE_P(Table, ConfigModeRefusals, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigMode, AlreadyInConfigurationModePressesNoKey) {
    for (uint32_t mode : {2u, 4u, 8u}) {
        halvoranlink::SetKeypad8Mode(mode);
        // Zeroed first, so that a key press would show as a nonzero code. Unlike the refusals
        // above, the mode stays as it was and is not reset to 1.
        pd::WriteU32(ks::kNo, ks::Key_Code, 0);
        EXPECT_EQ(EnterConfigMode(kInstallerCode, kUserCode), 0) << mode;
        EXPECT_EQ(pd::ReadU32(ks::kNo, ks::Key_Code), 0u);
        EXPECT_EQ(halvoranlink::Keypad8Mode(), mode);
    }
    EXPECT_TRUE(link.Frames().empty());
}

TEST_F(ConfigMode, LimitedAccessRefusesAtOnce) {
    link.SetLimitedAccess(true);
    EXPECT_EQ(EnterConfigMode(kInstallerCode, kUserCode), 0);
    EXPECT_TRUE(link.Frames().empty());
}

TEST_F(ConfigMode, EnteringClearsAnOrderedNetworkRestart) {
    pd::SetBits(pd::stat::kNo, pd::stat::Restart_Network, 1u << pd::stat::Restart_Network_Bit);
    // The result is ignored, since only the restart bit matters: left set, it would make a later
    // SetConfiguration end the connection.
    EnterConfigMode(kInstallerCode, kUserCode);
    EXPECT_FALSE(pd::TestBit(pd::stat::kNo, pd::stat::Restart_Network, pd::stat::Restart_Network_Bit));
}

TEST_F(ConfigMode, PanelAnswersReachTheCallback) {
    commandtest::EventRecorder recorder;
    uint8_t mask[4];
    pd::Store32(mask, 1u << pd::evt_panel::Remote_Config_Enable_Event_Bit);
    // The answer is an event mask in structure 13 with a count of 0. It is handled without an
    // earlier EnterConfigMode, and the recorder must already exist to catch the callback.
    link.Receive(halvoranlink::MakeLinkFrame(13, 0, 4, mask, 0));
    EXPECT_EQ(recorder.OfType(PANEL_EVENT_CONFIG_ENABLED).size(), 1u);
    EXPECT_EQ(halvoranlink::Keypad8Mode(), 2u);
    pd::Store32(mask, 1u << pd::evt_panel::Remote_Config_Reject_Event_Bit);
    link.Receive(halvoranlink::MakeLinkFrame(13, 0, 4, mask, 0));
    EXPECT_EQ(recorder.OfType(PANEL_EVENT_CONFIG_REJECTED).size(), 1u);
}

TEST_F(ConfigMode, ExitSendsTheExitEventAndReturnsToGuardMode) {
    halvoranlink::SetKeypad8Mode(2);
    ExitConfigMode();
    const auto frames = link.Frames();
    // Further frames may follow, but the exit event has to be the first.
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 17);
    EXPECT_EQ(frames[0].offset, 172);
    EXPECT_EQ(frames[0].count, 0);
    EXPECT_EQ(frames[0].value(), 0x100u);
    EXPECT_EQ(halvoranlink::Keypad8Mode(), 1u);
}

TEST_F(ConfigMode, ExitDoesNothingWithLimitedAccess) {
    halvoranlink::SetKeypad8Mode(2);
    link.SetLimitedAccess(true);
    ExitConfigMode();
    EXPECT_TRUE(link.Frames().empty());
    // The mode stays at 2 as well, so the library does not believe it has left a mode the panel
    // was never told to leave.
    EXPECT_EQ(halvoranlink::Keypad8Mode(), 2u);
}

}  // namespace
