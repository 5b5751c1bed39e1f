// The item hooks that work on the program's model alone: the rule on the types of active
// report channels with its warnings, the channel labels, and the information rows' copies of
// the last answers. Library calls go to a fake link.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/infogetters.h"
#include "orvanta/config/itemhooks.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/testsupport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;

// Each type is a separate bit, so a stored value can also hold two at once: the TwoTypes label
// case stores 1 | 2 = 3.
enum : uint32_t {
    kTcpIp = 1,
    kGprs = 2,
    kCidPstn = 4,
    kCidGsm = 8,
    kSiaPstn = 16,
    kSms = 32,
    kVoicePstn = 64,
    kVoiceGsm = 128
};

// Types are 32-bit values in a row, so channel index 1 lies 4 bytes past the field's start. The
// write goes straight into the current image and runs no hook, which lets a test set up pairs that
// the rule would refuse.
void SetChannelType(int channel, uint32_t type) {
    paneldata::Store32(paneldata::CurrentCfg + cfg::alt_flags_channel_type + 4 * channel, type);
}
// Bit n of the mask stands for channel index n: 1 is index 0 alone, 2 is index 1 alone, 3 is both.
void SetActiveChannels(uint32_t mask) {
    paneldata::Store32(paneldata::CurrentCfg + cfg::Active_Channel, mask);
}
uint32_t ActiveChannels() {
    return paneldata::Load32(paneldata::CurrentCfg + cfg::Active_Channel);
}

class ChannelHooks : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Types and mask start at zero, so a case depends on what it sets itself and not on the
        // values the base fixture left in the image.
        for (int c = 0; c < 8; ++c) SetChannelType(c, 0);
        SetActiveChannels(0);
        editor = std::make_unique<CConfigModeDlg>(nullptr);
        // The warning box takes its owner from the running editor, which the rule tests compare
        // with this dialog.
        ActiveConfigModeDlg = editor.get();
    }
    void TearDown() override {
        // The global pointers are cleared before the dialog is destroyed, so neither outlives what
        // it refers to; the base fixture is taken down last.
        ActiveConfigModeDlg = nullptr;
        CurrentConfigItem = nullptr;
        editor.reset();
        ProgramTest::TearDown();
    }
    // Runs the change check an item names, as the editor does while it stores the item.
    int StoreCheck(int number, int kind, int channel) {
        // The rule reads the item being stored from this global, so it must be set before the hook
        // runs. Number and kind decide whether a type choice or an activation is checked.
        CurrentConfigItem = FindItem(number, kind);
        EXPECT_NE(CurrentConfigItem, nullptr) << number;
        const ConfigItemHook hook = GetItemHook(CurrentConfigItem, CFG_ATTR_HOOK);
        EXPECT_EQ(hook, &CheckChannelTypeRule) << number;
        // An item without a hook gives -1, which matches neither result of the rule: 1 for
        // allowed, 0 for refused.
        return hook ? hook(channel) : -1;
    }
    std::unique_ptr<CConfigModeDlg> editor;
};

struct RuleCase {
    const char* name;
    uint32_t active;  // active channels before the hook (an activation already stored)
    uint32_t type0;   // the type of channel index 0 ("channel 1")
    uint32_t type1;   // the stored type of channel index 1 ("channel 2")
    int number;       // the item being stored, for channel index 1
    int kind;
    int result;
    int warning;  // the interface text shown, or 0 for none
    // Differs from active only where an activation is refused, because the rule then takes the
    // channel's bit back out: 3 becomes 1 for index 1. A refused type choice leaves the mask
    // alone.
    uint32_t activeAfter;
};
// GoogleTest finds this overload by argument type and prints the case name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class ChannelTypeRule : public ChannelHooks, public testing::WithParamInterface<RuleCase> {};

TEST_P(ChannelTypeRule, AllowsOrRefusesWithItsWarning) {
    const RuleCase& c = GetParam();
    SetActiveChannels(c.active);
    SetChannelType(0, c.type0);
    SetChannelType(1, c.type1);
    EXPECT_EQ(StoreCheck(c.number, c.kind, 1), c.result);
    EXPECT_EQ(ActiveChannels(), c.activeAfter);
    EXPECT_EQ(paneldata::Load32(paneldata::CurrentCfg + cfg::alt_flags_channel_type + 4),
              c.type1);  // a choice is stored by the editor, never by the rule
    if (!c.warning) {
        EXPECT_TRUE(boxes.Boxes().empty());
        return;
    }
    // An assertion that ends the test here, since the next line indexes the first box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.owner, editor.get());
    EXPECT_EQ(box.text, InterfaceText(c.warning) + QStringLiteral("\r\n"));
    EXPECT_EQ(box.caption, QStringLiteral("Warning!"));
    // Requires these style bits and leaves the others open.
    EXPECT_EQ(box.style & 0x40030u, 0x40030u);
}

constexpr int kTcp = kItemNoChannelTcpIp, kGprsItem = kItemNoChannelGprs,
              kCidGsmItem = kItemNoChannelCidGsm, kActive = kItemNoChannelActive;

// GPRS clashes with TCP/IP (text 67) and with CID GSM (text 68), whichever of the two channels
// holds it, and only while both are active. In the first row mask 3 has both active and index 0
// holds TCP/IP, so choosing GPRS for index 1 gives 0; with mask 1 or 2 the same choice gives 1.
// For a type choice the item number names the new type and type1 is the old one; for kActive the
// stored type1 is what gets compared.
const RuleCase kRuleCases[] = {
    {"GprsBesideActiveTcpIp", 3, kTcpIp, kSms, kGprsItem, kItemChoice, 0, 67, 3},
    {"TcpIpBesideActiveGprs", 3, kGprs, kSms, kTcp, kItemChoice, 0, 67, 3},
    {"CidGsmBesideActiveGprs", 3, kGprs, kSms, kCidGsmItem, kItemChoice, 0, 68, 3},
    {"GprsBesideActiveCidGsm", 3, kCidGsm, kSms, kGprsItem, kItemChoice, 0, 68, 3},
    {"GprsOnAnInactiveChannel", 1, kTcpIp, kSms, kGprsItem, kItemChoice, 1, 0, 1},
    {"GprsBesideAnInactiveTcpIp", 2, kTcpIp, kSms, kGprsItem, kItemChoice, 1, 0, 2},
    {"TcpIpBesideTcpIp", 3, kTcpIp, kSms, kTcp, kItemChoice, 1, 0, 3},
    {"CidGsmBesideTcpIp", 3, kTcpIp, kSms, kCidGsmItem, kItemChoice, 1, 0, 3},
    {"SmsChoiceIsNotChecked", 3, kGprs, kGprs, 198, kItemChoice, 1, 0, 3},
    {"ActivatingGprsBesideTcpIp", 3, kTcpIp, kGprs, kActive, kItemBits, 0, 67, 1},
    {"ActivatingTcpIpBesideGprs", 3, kGprs, kTcpIp, kActive, kItemBits, 0, 67, 1},
    {"ActivatingCidGsmBesideGprs", 3, kGprs, kCidGsm, kActive, kItemBits, 0, 68, 1},
    {"ActivatingGprsBesideCidGsm", 3, kCidGsm, kGprs, kActive, kItemBits, 0, 68, 1},
    {"ActivatingBesideAnInactiveChannel", 2, kTcpIp, kGprs, kActive, kItemBits, 1, 0, 2},
    {"ActivatingAnotherPair", 3, kGprs, kSiaPstn, kActive, kItemBits, 1, 0, 3},
    {"DeactivatingIsAllowed", 1, kTcpIp, kGprs, kActive, kItemBits, 1, 0, 1},
};
// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelTypeRule, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one pair through both ways into a clash: by type while active, then by activation after
// the type was stored.
TEST_F(ChannelHooks, AChoiceRefusedThenAnActivationRefusedLeaveTheChannelInactive) {
    // Channels 1 and 2 active, channel 1 TCP/IP: GPRS for channel 2 is refused.
    SetActiveChannels(3);
    SetChannelType(0, kTcpIp);
    EXPECT_EQ(StoreCheck(kGprsItem, kItemChoice, 1), 0);
    // Channel 2 inactive: the same choice is accepted (the editor stores it).
    SetActiveChannels(1);
    EXPECT_EQ(StoreCheck(kGprsItem, kItemChoice, 1), 1);
    // Stands in for the editor's store, as the rule itself leaves the type untouched.
    SetChannelType(1, kGprs);
    // Making channel 2 active afterwards is refused and undone.
    SetActiveChannels(3);
    EXPECT_EQ(StoreCheck(kActive, kItemBits, 1), 0);
    EXPECT_EQ(ActiveChannels(), 1u);
    // One box for each refusal; the accepted choice in between added none.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, InterfaceText(67) + QStringLiteral("\r\n"));
}

// Types and mask are set up as a clash that would be refused for index 1, so a result of 1 can
// come only from the missing item or the bad index.
TEST_F(ChannelHooks, TheRuleAllowsWithoutAnItemOrAValidChannel) {
    SetActiveChannels(0xFF);
    SetChannelType(0, kTcpIp);
    SetChannelType(1, kGprs);
    CurrentConfigItem = nullptr;
    EXPECT_EQ(CheckChannelTypeRule(1), 1);
    CurrentConfigItem = FindItem(kGprsItem, kItemChoice);
    // The item is valid here, and -1 and 8 are the nearest values outside the eight channels.
    EXPECT_EQ(CheckChannelTypeRule(-1), 1);
    EXPECT_EQ(CheckChannelTypeRule(8), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

struct LabelCase {
    const char* name;
    uint32_t type;
    int typeText;
    int addressText;
};
void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.name;
}

class ChannelLabels : public ChannelHooks, public testing::WithParamInterface<LabelCase> {};

TEST_P(ChannelLabels, NameTheTypeAndTheAddress) {
    const LabelCase& c = GetParam();
    // The first and the last channel, so a wrong step between the stored types would show.
    for (int channel : {0, 7}) {
        SetChannelType(channel, c.type);
        EXPECT_EQ(GetChannelTypeTextId(channel), c.typeText) << channel;
        EXPECT_EQ(GetChannelAddressTextId(channel), c.addressText) << channel;
    }
}

// A label needs the whole value to match one type: 3 contains the TCP/IP bit, yet gets type text 0
// and address text 49. Address text 661 belongs to TCP/IP alone.
const LabelCase kLabelCases[] = {
    {"TcpIp", kTcpIp, 50, 661},
    {"Gprs", kGprs, 679, 49},
    {"CidPstn", kCidPstn, 516, 49},
    {"CidGsm", kCidGsm, 517, 49},
    {"SiaPstn", kSiaPstn, 518, 49},
    {"Sms", kSms, 519, 49},
    {"VoicePstn", kVoicePstn, 520, 49},
    {"VoiceGsm", kVoiceGsm, 521, 49},
    {"NoType", 0, 0, 49},
    {"TwoTypes", kTcpIp | kGprs, 0, 49},
};
INSTANTIATE_TEST_SUITE_P(Cases, ChannelLabels, testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An index outside 0 to 7 is treated like a channel without a type: 0 for the type, 49 for the
// address.
TEST_F(ChannelHooks, LabelsOfChannelsOutsideTheTableAreNone) {
    EXPECT_EQ(GetChannelTypeTextId(-1), 0);
    EXPECT_EQ(GetChannelTypeTextId(8), 0);
    EXPECT_EQ(GetChannelAddressTextId(8), 49);
}

// Fake information requests: each call is counted and answers with its text.
int g_requests = 0;
// Empty means that the request fails.
std::string g_answer;
int FakeAnswer(char* buffer, int size, int) {
    ++g_requests;
    if (g_answer.empty())
        return 0;  // no answer: the buffer is left as it was
    // Copies the terminator when it fits: "12.04 V" takes 7 + 1 = 8 bytes. A longer answer is cut
    // at size and stays unterminated.
    std::memcpy(buffer, g_answer.data(), std::min<size_t>(size_t(size), g_answer.size() + 1));
    return 1;
}

class InformationRows : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        HalvoranLinkApi api = NoopLinkApi();
        // All four requests share one fake, so a full refresh raises the counter by 4.
        api.GetBatteryVoltage = api.GetRFModuleVersion = api.GetGSMModuleInfo =
            api.GetEthernetInfo = &FakeAnswer;
        SetLinkApi(api);
        // Both are globals that outlive a test, so they are reset for the next one.
        g_requests = 0;
        g_answer.clear();
    }
    static std::string Text(ConfigInfoGetter getter) {
        std::array<char, kConfigInfoTextSize> buffer;
        // The filler keeps a getter that writes nothing from passing as one that gives an empty
        // text.
        buffer.fill('x');
        getter(buffer.data());
        return std::string(buffer.data());
    }
};

TEST_F(InformationRows, GettersCopyTheLastAnswerAndNeverAskThePanel) {
    g_answer = "12.04 V";
    RefreshInformationTexts();
    EXPECT_EQ(g_requests, 4);
    for (ConfigInfoGetter getter : {&GetBatteryVoltageText, &GetRFModuleVersionText,
                                    &GetGSMModuleInfoText, &GetEthernetInfoText}) {
        EXPECT_EQ(Text(getter), "12.04 V");
        // The second read must give the same text, with the counter still at 4 after the loop:
        // reading neither uses up the copy nor sends a request.
        EXPECT_EQ(Text(getter), "12.04 V");
        getter(nullptr);  // nothing for a null buffer
    }
    EXPECT_EQ(g_requests, 4);
}

TEST_F(InformationRows, AnUnansweredRequestLeavesAnEmptyText) {
    g_answer = "old";
    RefreshInformationTexts();
    // The second refresh fails without touching the buffer it was given, so the empty result shows
    // that the earlier "old" is dropped and not kept.
    g_answer.clear();
    RefreshInformationTexts();
    EXPECT_EQ(Text(&GetEthernetInfoText), "");
}

TEST_F(InformationRows, AFullBufferIsCutTo1023Characters) {
    g_answer = std::string(2000, 'A');  // the fake fills all 1024 bytes, no terminator
    RefreshInformationTexts();
    // The last of the 1024 bytes gives way to the terminator, which leaves 1023 characters.
    EXPECT_EQ(Text(&GetGSMModuleInfoText), std::string(1023, 'A'));
}

}  // namespace
