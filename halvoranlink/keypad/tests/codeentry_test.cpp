// The installer code and user code of configuration-mode entry, user codes, code attempts and
// the lock-out.

#include <functional>
#include <vector>

#include "halvoranlink/keypad/tests/keypadfixture.h"

namespace keypadtest {
namespace {

namespace pd = paneldata;
namespace ks = pd::kstat;
namespace ek = pd::evt_keypad;
namespace eu = pd::evt_user;
namespace cf = pd::cfg;

// Keypad 8 asks for configuration mode through flag bit 3 of structure 27, where a bus keypad uses
// its own bit in structure 17.
const SentFrame kConfigRequest = BitFrame(27, 0, 0x8);
// 0x100 is bit 8, the bit of keypad 8 in a field with one bit per keypad.
const SentFrame kWrongPassword8 = BitFrame(17, ek::Wrong_Password_Event, 0x100);

class CodeEntryTest : public KeypadLogicTest {
protected:
    // Goes from the configuration key straight to the confirmed code, without checking the menu in
    // between.
    void EnterInstallerCode(uint32_t code) {
        Press(kConfigKey);
        PressWithCode(kConfirm2, code);
    }
    // With this option the installer code is enough by itself; without it a user code is asked for
    // next.
    void AllowDirectAccess() {
        SetCfgBit(cf::Direct_access_to_program_mode_for_installer_code,
                  cf::Direct_access_to_program_mode_for_installer_code_Bit);
    }
    void EnableLockout() {
        SetCfgBit(cf::Keypad_locks_for_90_sec_after_10_code_attemts,
                  cf::Keypad_locks_for_90_sec_after_10_code_attemts_Bit);
    }
};

TEST_F(CodeEntryTest, ConfigurationKeyAsksForTheInstallerCode) {
    // The wizard flag and a half-typed code are planted first, so the checks below show that the
    // key clears them.
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Wizard_Mode_Bit);
    SetKstat(ks::Remote_Keypad_Code, 0x12);
    Press(kConfigKey);
    EXPECT_TRUE(InMenuMode(ks::Config_Password_Mode_Bit));
    EXPECT_EQ(KeyedCode(), kEmpty);
    EXPECT_FALSE(KeypadFlag(ks::Wizard_Mode_Bit));
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(CodeEntryTest, InstallerCodeWithDirectAccessRequestsConfigurationMode) {
    AllowDirectAccess();
    EnterInstallerCode(kInstallerCode);
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    // The 10 is kWaitingPeriod, the number of timer passes the keypad waits for the panel's
    // answer.
    EXPECT_EQ(Stat(pd::stat::Waiting_Countdown), 10u);
    EXPECT_EQ(CodeAttempts(), 0u);
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{kConfigRequest});
}

TEST_F(CodeEntryTest, InstallerCodeWithoutDirectAccessAsksForAUserCode) {
    EnterInstallerCode(kInstallerCode);
    EXPECT_TRUE(InMenuMode(ks::User_Allows_Config_Password_Mode_Bit));
    EXPECT_EQ(KeyedCode(), kEmpty);
    EXPECT_TRUE(TakeFrames().empty());
}

// One outcome of the second step, where a user code has to confirm the installer code.
struct UserAllowsCase {
    const char* name;
    bool userMayAllow;
    uint32_t code;
    int menuAfter;
    bool requestSent;
    uint32_t attemptsAfter;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const UserAllowsCase& c, std::ostream* os) { *os << c.name; }

class UserAllowsConfigTest : public CodeEntryTest, public ::testing::WithParamInterface<UserAllowsCase> {};

TEST_P(UserAllowsConfigTest, UserCodeDecidesTheRequest) {
    const UserAllowsCase& c = GetParam();
    AddUser(4, kUserCode);
    // The right is a bit per user, here bit 4 for the user added above.
    if (c.userMayAllow) SetCfgBit(cf::User_can_allow_access_to_installer_mode, 4);
    EnterInstallerCode(kInstallerCode);
    PressWithCode(kConfirm, c.code);
    // Prints the menu mode word in hex on failure, since each mode is a single bit.
    EXPECT_TRUE(InMenuMode(c.menuAfter)) << std::hex << MenuMode();
    EXPECT_EQ(TakeFrames(), c.requestSent ? std::vector<SentFrame>{kConfigRequest} : std::vector<SentFrame>{});
    // The keyed code is emptied in every case, also when the menu stays open for another try.
    EXPECT_EQ(KeyedCode(), kEmpty);
    EXPECT_EQ(CodeAttempts(), c.attemptsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserAllowsConfigTest,
    ::testing::Values(
        UserAllowsCase{"AllowedUser", true, kUserCode, ks::Waiting_Mode_Bit, true, 0},
        // Back in Work_Mode, the next area pass takes the confirm key as "view status".
        UserAllowsCase{"UserWithoutTheRight", false, kUserCode, ks::Trouble_View_Mode_Bit, false, 0},
        UserAllowsCase{"UnknownCodeStaysForAnotherTry", true, kWrongCode, ks::User_Allows_Config_Password_Mode_Bit,
                       false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeEntryTest, WrongInstallerCodesAreCountedAndReportedFromTheFifth) {
    Press(kConfigKey);
    // Runs to 6 so that the report is seen to repeat: attempts 1 to 4 send nothing, attempts 5 and
    // 6 each send a frame.
    for (uint32_t attempt = 1; attempt <= 6; ++attempt) {
        PressWithCode(kConfirm2, kWrongCode);
        EXPECT_TRUE(InMenuMode(ks::Config_Password_Mode_Bit));
        EXPECT_EQ(KeyedCode(), kEmpty);
        EXPECT_EQ(CodeAttempts(), attempt);
        const std::vector<SentFrame> expected =
            attempt > 4 ? std::vector<SentFrame>{kWrongPassword8} : std::vector<SentFrame>{};
        EXPECT_EQ(TakeFrames(), expected) << "attempt " << attempt;
    }
    EXPECT_FALSE(KeypadFlag(ks::Keypad_is_Locked_Bit)) << "no lock-out without the option";
}

TEST_F(CodeEntryTest, EmptyInstallerCodeIsIgnoredAtTheRemoteKeypad) {
    Press(kConfigKey);
    PressWithCode(kConfirm, kEmpty);
    EXPECT_TRUE(InMenuMode(ks::Config_Password_Mode_Bit));
    // Confirming with nothing keyed does not count as a wrong code here.
    EXPECT_EQ(CodeAttempts(), 0u);
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(CodeEntryTest, EmptyInstallerCodeAtABusKeypadIsReported) {
    SetKstat(ks::This_Keypad, 2);
    Press(kConfigKey);
    PressWithCode(kConfirm, kEmpty);
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    // Keypad 2 reports with its own bit, 1 << 2 = 0x4, and the menu goes on to wait for an answer.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Empty_Installer_Password_Event, 1u << 2)});
}

TEST_F(CodeEntryTest, BackLeavesTheInstallerCodeAndForgetsTheAttempts) {
    Press(kConfigKey);
    // One wrong code raises the count first, so the 0 checked below is a real reset.
    PressWithCode(kConfirm, kWrongCode);
    Press(kBack);
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    EXPECT_EQ(CodeAttempts(), 0u);
}

TEST_F(CodeEntryTest, DigitsAreShiftedIntoTheKeyedCode) {
    Press(kConfigKey);
    TypeDigits("123456");
    // Each key shifts the code left by four bits, starting from 0xFFFFFFFF: 1 gives 0xFFFFFFF1, 2
    // gives 0xFFFFFF12, and six digits end at 0xFF123456. The leading F digits are therefore part
    // of a stored code.
    EXPECT_EQ(KeyedCode(), kInstallerCode);
    AllowDirectAccess();
    Press(kConfirm);
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
}

// A bus keypad accepts a user code at the installer prompt and then asks for user configuration in
// that user's name.
TEST_F(CodeEntryTest, BusKeypadUserCodeAsksForUserConfiguration) {
    SetKstat(ks::This_Keypad, 1);
    AddUser(6, kUserCode);
    Press(kConfigKey);
    PressWithCode(kConfirm, kUserCode);
    EXPECT_TRUE(InMenuMode(ks::Waiting_Mode_Bit));
    // Word 52 is kConfigUser, the user the request was made for.
    EXPECT_EQ(Kstat(52), 6u);
    EXPECT_TRUE(KeypadFlag(ks::CFG_Not_Received_Yet_Bit));
    // The + 4 selects the word of keypad 1, and bit 6 in it is the user.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(19, eu::User_Config_Request_Event + 4, 1u << 6)});
}

TEST_F(CodeEntryTest, BusKeypadInstallerCodeAsksForConfiguration) {
    SetKstat(ks::This_Keypad, 1);
    AllowDirectAccess();
    EnterInstallerCode(kInstallerCode);
    EXPECT_TRUE(KeypadFlag(ks::CFG_Not_Received_Yet_Bit));
    // The same code at keypad 8 is sent as a flag of structure 27; a bus keypad uses its bit in
    // structure 17.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Config_Request_Event, 1u << 1)});
}

TEST_F(CodeEntryTest, BusKeypadTakesNoConfigurationKeyWhileItsAreaIsArmed) {
    SetKstat(ks::This_Keypad, 1);
    // Areas 0 and 2 get state 1, areas 1 and 3 state 4, so the key has to be refused whichever
    // area the keypad works in.
    for (uint32_t area = 0; area < 4; ++area) SetAreaState(area, area % 2 == 0 ? 1 : 4);
    Press(kConfigKey);
    EXPECT_FALSE(InMenuMode(ks::Config_Password_Mode_Bit));
}

struct LockoutCase {
    const char* name;
    int menuMode;          // the menu mode the keypad sits in while locked
    int ticksToUnlock;     // System_Timer_Event ticks until the lock ends
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const LockoutCase& c, std::ostream* os) { *os << c.name; }

class LockoutTest : public CodeEntryTest, public ::testing::WithParamInterface<LockoutCase> {};

TEST_P(LockoutTest, TenWrongCodesLockTheKeypadForNineHundredPasses) {
    EnableLockout();
    Press(kConfigKey);
    // Ten attempts are needed because the count has to be above kLockoutAttempts, which is 9.
    for (int attempt = 1; attempt <= 10; ++attempt) PressWithCode(kConfirm, kWrongCode);
    EXPECT_TRUE(KeypadFlag(ks::Keypad_is_Locked_Bit));
    // Word 100 is kLockoutCountdown.
    EXPECT_EQ(Kstat(100), 900u);
    // Drops the wrong-password reports collected while the codes were tried, so that later checks
    // see new frames only.
    TakeFrames();

    // Set after the lock, because entering the codes needed the installer prompt. The menu mode
    // decides how many passes a tick runs.
    SetMenuMode(GetParam().menuMode);
    // Locked: digits and menu keys do nothing, the alarm keys still reach the panel.
    const uint32_t code = KeyedCode();
    Press(3);
    Press(kQuickArm);
    EXPECT_EQ(KeyedCode(), code);
    EXPECT_TRUE(TakeFrames().empty());
    Press(kFire);
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(17, ek::Fire_Notify_Event, 0x100)});

    // Stops one tick short, so the lock is seen to hold until the last tick and to end exactly on
    // it.
    for (int tick = 1; tick < GetParam().ticksToUnlock; ++tick) Tick();
    EXPECT_TRUE(KeypadFlag(ks::Keypad_is_Locked_Bit));
    Tick();
    EXPECT_FALSE(KeypadFlag(ks::Keypad_is_Locked_Bit));
    EXPECT_EQ(CodeAttempts(), 0u);
}

// Every pass with the timer event takes 1 off the 900: four area passes per tick need 225 ticks,
// one pass per tick needs 900.
INSTANTIATE_TEST_SUITE_P(MenuModes, LockoutTest,
                         ::testing::Values(LockoutCase{"WorkModeFourPassesPerTick", ks::Work_Mode_Bit, 225},
                                           LockoutCase{"OtherModeOnePassPerTick", ks::Config_Password_Mode_Bit, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeEntryTest, LockWithItsCountdownAlreadyAtZeroEndsAtTheNextTick) {
    pd::SetBits(ks::kNo, ks::Keypad_Flags, 1u << ks::Keypad_is_Locked_Bit);
    // CountDown reports nothing for a word that is already 0, so this passes only because
    // OnSystemTimer tests the word itself.
    SetKstat(100, 0);
    Tick();
    EXPECT_FALSE(KeypadFlag(ks::Keypad_is_Locked_Bit));
}

// User codes keyed in Work_Mode.
struct UserCodeCase {
    const char* name;
    // Runs after user 3 has been added, so a case can take away a right or add a second user.
    std::function<void()> setUp;
    const char* digits;
    std::vector<SentFrame> frames;
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const UserCodeCase& c, std::ostream* os) { *os << c.name; }

class UserCodeTest : public CodeEntryTest, public ::testing::WithParamInterface<UserCodeCase> {};

TEST_P(UserCodeTest, ConfirmedCodeRaisesItsEvent) {
    AddUser(3, kUserCode);
    GetParam().setUp();
    TypeDigits(GetParam().digits);
    // Typing digits in Work_Mode is enough to open the user code prompt; no menu key is needed.
    EXPECT_TRUE(InMenuMode(ks::User_Password_Mode_Bit));
    Press(kConfirm2);
    EXPECT_FALSE(InMenuMode(ks::User_Password_Mode_Bit));
    EXPECT_EQ(TakeFrames(), GetParam().frames);
}

// The + 4 * 8 selects the word of keypad 8; the bits in it are users.
const uint32_t kUserCodeEvent8 = eu::User_Code_Event + 4 * 8;
const uint32_t kDuressCodeEvent8 = eu::Duress_Code_Event + 4 * 8;
const SentFrame kCancel8 = BitFrame(17, ek::Cancel_User_Code_Event, 0x100);

INSTANTIATE_TEST_SUITE_P(
    Cases, UserCodeTest,
    ::testing::Values(
        UserCodeCase{"KnownUser", [] {}, "1357", {BitFrame(19, kUserCodeEvent8, 1u << 3)}},
        UserCodeCase{"DuressDigitFirst", [] { SetCfg(cf::duress_digit, 9); }, "91357",
                     {BitFrame(19, kDuressCodeEvent8, 1u << 3)}},
        UserCodeCase{"UnknownCode", [] {}, "2468", {kCancel8}},
        UserCodeCase{"InactiveUser", [] { ClearBusBit(pd::bus_bstat::Active_User, 3); }, "1357",
                     {kCancel8}},
        UserCodeCase{"UserNotAllowedAtThisKeypad",
                     [] { pd::ClearBits(cf::kNo, cf::User_can_operate_at_keypad + 4 * 8, 1u << 3); }, "1357",
                     {kCancel8}},
        UserCodeCase{"LaterUserWithTheSameCodeAndRights",
                     [] {
                         // User 3 keeps the matching code but loses this right, so the event has
                         // to name user 7 and not the first match.
                         pd::ClearBits(cf::kNo, cf::Keypad_User, 1u << 3);
                         AddUser(7, kUserCode);
                     },
                     "1357", {BitFrame(19, kUserCodeEvent8, 1u << 7)}},
        UserCodeCase{"TimeZoneCode", [] { SetCfg(cf::time_zone_password + 4 * 5, 0xFFFF2468); },
                     "2468", {BitFrame(17, ek::Time_Zone_Code_Event + 4 * 5, 0x100)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeEntryTest, AcceptedUserCodeIsRemembered) {
    AddUser(3, kUserCode);
    TypeDigits("1357");
    Press(kConfirm);
    // Word 56 is kLastCodeUser.
    EXPECT_EQ(Kstat(56), 3u);
    EXPECT_EQ(CodeAttempts(), 0u);
}

TEST_F(CodeEntryTest, BackCancelsAUserCode) {
    // Two digits are enough: leaving a code half typed is reported to the panel as a cancel.
    TypeDigits("13");
    Press(kBack);
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{kCancel8});
}

TEST_F(CodeEntryTest, AccessTagWithoutCodeRequestIsPassedOn) {
    // No user code is set up here, because a tag without the code requirement is passed on by its
    // bit alone.
    SetCfgBit(cf::Access_Tag_User, 9);
    pd::RaiseEvent(pd::evt_device_user::kNo, pd::evt_device_user::Access_Tag_Event, 9);
    Run();
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(19, eu::Access_Tag_Request_Event, 1u << 9)});
}

TEST_F(CodeEntryTest, AccessTagThatNeedsACodeWaitsForIt) {
    AddUser(9, kUserCode);
    SetCfgBit(cf::Access_Tag_User, 9);
    SetCfgBit(cf::Code_required_after_access_tag, 9);
    pd::RaiseEvent(pd::evt_device_user::kNo, pd::evt_device_user::Access_Tag_Event, 9);
    Run();
    EXPECT_TRUE(InMenuMode(ks::Access_Tag_Password_Mode_Bit));
    // Nothing may be sent yet; the request has to wait for the code.
    EXPECT_TRUE(TakeFrames().empty());

    TypeDigits("1357");
    Press(kConfirm);
    EXPECT_FALSE(InMenuMode(ks::Access_Tag_Password_Mode_Bit));
    // The touch bit must be gone after the code is accepted, or the tag would still count as
    // pending.
    EXPECT_EQ(Kstat(ks::Access_Tag_Touch), 0u);
    // The frame is the same one a tag without the code requirement sends at once.
    EXPECT_EQ(TakeFrames(), std::vector<SentFrame>{BitFrame(19, eu::Access_Tag_Request_Event, 1u << 9)});
}

TEST_F(CodeEntryTest, AccessTagIsIgnoredInConfigurationMode) {
    SetCfgBit(cf::Access_Tag_User, 9);
    // The requirement matters to this test: HandleAccessTags looks at the configuration modes only
    // for tags that need a code.
    SetCfgBit(cf::Code_required_after_access_tag, 9);
    // Writes the mode word of keypad 8 directly, each keypad having its own 4 bytes, and so skips
    // the exchange with the panel.
    SetKstat(ks::Keypad_Mode + 4 * 8, 2);
    pd::RaiseEvent(pd::evt_device_user::kNo, pd::evt_device_user::Access_Tag_Event, 9);
    Run();
    EXPECT_EQ(KeypadMode(), 2u);
    // The menu staying in Work_Mode shows that no code prompt was opened over the configuration.
    EXPECT_TRUE(InMenuMode(ks::Work_Mode_Bit));
}

}  // namespace
}  // namespace keypadtest
