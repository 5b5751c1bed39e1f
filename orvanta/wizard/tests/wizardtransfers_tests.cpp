// Each page kind's load and store over the configuration the program holds, each step's page
// run with clicks and keys in between; the module options; and the learn page that stores
// only what the user changed.

#include <gtest/gtest.h>

#include <QDate>
#include <cstring>
#include <functional>

#include "orvanta/config/configglobals.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/wizardtransfers.h"
#include "paneldata/fields.h"

namespace {

namespace cfg = paneldata::cfg;

// The pointer is read anew on each call, so the helpers follow CurrentCfg if it is moved to
// another buffer.
uint8_t* Cfg() {
    return paneldata::CurrentCfg;
}
uint32_t Word(uint32_t offset) {
    return paneldata::Load32(Cfg() + offset);
}
void SetWord(uint32_t offset, uint32_t value) {
    paneldata::Store32(Cfg() + offset, value);
}
// Copies the characters without a terminator, so the bytes after the text keep what they held.
void SetText(uint32_t offset, const char* text) {
    std::memcpy(Cfg() + offset, text, std::strlen(text));
}
uint8_t* Stat() {
    return paneldata::StructBuffer(paneldata::kSTAT);
}

// One call to the link's send. The data is copied into the array, because the caller's buffer may
// have changed by the time a test compares it.
struct SentField {
    int structure, offset, length;
    QByteArray data;
};
// Global because the link table takes a plain function, which cannot carry a fixture's state.
// SetUp must empty it, or one test's sends would be counted in the next.
std::vector<SentField> g_sent;

// Stands in for the link library's send: it keeps the arguments, ignores the last one, and returns
// 1 without any panel.
int RecordSend(int structure, int offset, int length, const void* data, int) {
    g_sent.push_back({structure, offset, length,
                      QByteArray(static_cast<const char*>(data), length)});
    return 1;
}

// Runs a step the way the wizard does: describe the item, make its page, load, run, store. Only
// SendCustomInfo is replaced in the no-op link table, so a send is recorded and goes nowhere.
class StepTransfer : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        g_sent.clear();
        HalvoranLinkApi api = NoopLinkApi();
        api.SendCustomInfo = &RecordSend;
        SetLinkApi(api);
    }
    // Loads the step's page, runs it with the user's actions, stores it back; the result.
    int RunStep(int step, const std::function<void()>& act) {
        // The step must have an item and a page kind; a step that shows no page ends below with
        // -1.
        const StepItem item = DescribeStep(*WizardSteps()[step]);
        std::unique_ptr<CWizardBaseDlg> page = MakeStepPage(item, nullptr);
        EXPECT_NE(page, nullptr);
        if (!page)
            return -1;
        // Loading comes before Run, since the page fills its grid from its members when it opens.
        LoadStepPage(item, *page);
        const int result = Run(*page, [&] {
            act();
            Picture(QStringLiteral("wizard_transfer_step_%1").arg(step));
        });
        modified = page->IsModified();
        // The store runs whichever button closed the page; it does not look at the result, so Prev
        // stores as Next does.
        StoreStepPage(item, *page);
        return result;
    }
    bool modified = false;
};

// A code is packed one digit to four bits, right-aligned, with F in the unused places: 0xFFF12345
// is the five digits 12345. The F digits must not show, and must be back after the store.
TEST_F(StepTransfer, CodesShowWithoutTheFillAndStoreWithIt) {
    SetWord(cfg::installer_code, 0xFFF12345);
    RunStep(0, [&] {
        EXPECT_EQ(Text(0, 1), "12345");
        EXPECT_EQ(shown->m_description, QStringLiteral("Installer code"));
        EXPECT_EQ(Text(0, 0), "Installer code : ");
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(cfg::installer_code), 0xFFF12345u);
}

TEST_F(StepTransfer, UserCodesLeftByPrevAreAllStoredAgain) {
    // Four shapes of code: four digits with fill, eight digits that leave no room for fill, an
    // empty code that is all F, and one whose leading zero is a digit and must be kept.
    const uint32_t codes[4] = {0xFFFF1111, 0x12345678, 0xFFFFFFFF, 0xFFFF0444};
    for (uint32_t i = 0; i < 4; ++i) SetWord(cfg::user_code + 4 * i, codes[i]);
    RunStep(15, [&] {
        EXPECT_EQ(Text(1, 1), "12345678") << "a code without fill shows all eight digits";
        EXPECT_EQ(Text(2, 1), "");
        EXPECT_EQ(Text(3, 1), "0444");
        EXPECT_EQ(Text(0, 0), "User 1 code : ");
        TypeInto(0, 1, QString());  // emptied
        TypeInto(3, 1, QStringLiteral("98765"));
        ClickButton(IDC_PREV);
    });
    // Emptying a code stores all F, not zero, and 98765 takes three F digits in front. The two
    // rows left alone are written back with the same words.
    EXPECT_EQ(Word(cfg::user_code), 0xFFFFFFFFu);
    EXPECT_EQ(Word(cfg::user_code + 4), 0x12345678u);
    EXPECT_EQ(Word(cfg::user_code + 8), 0xFFFFFFFFu);
    EXPECT_EQ(Word(cfg::user_code + 12), 0xFFF98765u);
}

// The channel's type decides both the label and the filter: channel 1 is a telephone channel and
// loses letters, channel 2 takes a server address as it is.
TEST_F(StepTransfer, AddressesAreLabelledByTheirChannelTypeAndZeroFilled) {
    SetWord(cfg::alt_flags_channel_type, 4);      // CID PSTN
    SetWord(cfg::alt_flags_channel_type + 4, 2);  // GPRS
    // Fills the first two fields, 50 bytes each, with no terminator, so a load that ran past its
    // field would show more than fifty letters.
    std::memset(Cfg() + cfg::phone_number_or_server_address, 'x', 100);
    RunStep(3, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Report Channels"));
        EXPECT_EQ(Text(0, 0), "Channel 1 phone number : ");
        EXPECT_EQ(Text(1, 0), "Channel 2 server address : ");
        EXPECT_EQ(Text(0, 1), "") << "fifty letters are no phone number";
        EXPECT_EQ(Text(1, 1), QByteArray(50, 'x'));
        TypeInto(0, 1, QStringLiteral("03-5551234"));
        TypeInto(1, 1, QStringLiteral("gprs.example.net"));
        ClickButton(IDC_NEXT);
    });
    const char* field = reinterpret_cast<const char*>(Cfg() + cfg::phone_number_or_server_address);
    // The rest of the field must be zeroed: 10 characters and 40 zeros, then 16 and 34. Without
    // that the old x bytes would trail the new text.
    EXPECT_EQ(QByteArray(field, 50), QByteArray("03-5551234") + QByteArray(40, '\0'));
    EXPECT_EQ(QByteArray(field + 50, 50), QByteArray("gprs.example.net") + QByteArray(34, '\0'));
}

TEST_F(StepTransfer, NamesShowWholeAndStoreZeroFilled) {
    const uint32_t zones = 10000;
    // Fills all 16 bytes of the first name, so the load has to stop at the field's length rather
    // than look for a zero.
    SetText(zones, "Front door hall1");  // 16 characters, no terminator
    RunStep(11, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Zone names"));
        EXPECT_EQ(Text(0, 1), "Front door hall1");
        EXPECT_EQ(Text(1, 0), "Zone 2 name : ");
        TypeInto(1, 1, QStringLiteral("Porch"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Cfg() + zones), 16), "Front door hall1");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Cfg() + zones + 16), 16),
              QByteArray("Porch") + QByteArray(11, '\0'));
}

// One word per area from 1956 on, so areas 2 and 3 are at 1960 and 1964. The 300 typed for area 3
// is stored as 255, the item's upper bound.
TEST_F(StepTransfer, NumbersAreBoundedByTheItemsAttributes) {
    SetWord(1956, 30);
    RunStep(7, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Area exit delay time"));
        EXPECT_EQ(Text(0, 1), "30");
        EXPECT_EQ(Text(0, 0), "Area 1 : ");
        TypeInto(1, 1, QStringLiteral("45"));
        TypeInto(2, 1, QStringLiteral("300"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(1956), 30u);
    EXPECT_EQ(Word(1960), 45u);
    EXPECT_EQ(Word(1964), 255u);
}

TEST_F(StepTransfer, TheEntryDelayPageTakesUpTo9999) {
    RunStep(13, [&] {
        TypeInto(4, 1, QStringLiteral("12000"));
        ClickButton(IDC_NEXT);
    });
    // Row 4 is the fifth word, 16 bytes after the item's start; 12000 is cut to 9999, a higher
    // bound than the 255 of the exit delay page.
    EXPECT_EQ(Word(5048 + 16), 9999u);
}

// The radio zone list: zones 1-3 are wired (no identifier), zone 32 has a device.
void WiredAndRadioZones() {
    // The list has 32 identifiers of 3 bytes. All FF is a row with no device and shows empty,
    // while three zero bytes show as 0; the first 9 bytes make zones 1 to 3 wired.
    std::memset(Stat() + paneldata::stat::RadioZoneIDsList, 0xFF, 96);
    std::memset(Stat() + paneldata::stat::RadioZoneIDsList, 0, 9);
    // Zone 32 begins at byte 3 * 31 = 93. Its bytes are low first: 0x09 + 0x03 * 256 = 777.
    uint8_t* z32 = Stat() + paneldata::stat::RadioZoneIDsList + 3 * 31;
    z32[0] = 0x09, z32[1] = 0x03, z32[2] = 0x00;  // 777
    // Bits 0 to 2 are the wired zones and bit 31 is zone 32. The link words all start at 3, so a
    // zone the store touches by mistake can be told from one it left alone.
    SetWord(cfg::Zone_is_Active, 0x80000007u);
    for (uint32_t i = 0; i < 32; ++i) SetWord(cfg::alt_flags_zone_link + 4 * i, 3);
}

// Only the rows the user changed may be stored. Writing all of them would take the zeros of the
// wired zones for deleted devices and switch those zones off.
TEST_F(StepTransfer, LearningOneZoneLeavesTheWiredZonesAlone) {
    WiredAndRadioZones();
    RunStep(8, [&] {
        EXPECT_EQ(Text(0, 1), "0");
        EXPECT_EQ(Text(4, 1), "");
        EXPECT_EQ(Text(31, 1), "777");
        EXPECT_EQ(Text(0, 0), "Device 1 ID : ");
        TypeInto(4, 1, QStringLiteral("1193046"));
        ClickCell(31, 1);
        Key(Qt::Key_Delete);
        ClickButton(IDC_NEXT);
    });
    const uint8_t* ids = Stat() + paneldata::stat::RadioZoneIDsList;
    // 1193046 is 0x123456, stored low byte first at 3 * 4 = 12.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ids + 12), 3), QByteArray("\x56\x34\x12", 3));
    // A deleted device is stored as zeros, not as the FF bytes of a row that never had one.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ids + 93), 3), QByteArray(3, '\0'));
    // Of 0x80000007, deleting zone 32 clears bit 31 and learning zone 5 sets bit 4, which gives
    // 0x17.
    EXPECT_EQ(Word(cfg::Zone_is_Active), 0x00000017u) << "wired zones 1-3 stay active";
    // The link word becomes 1 for a learned zone and 2 for a deleted one.
    EXPECT_EQ(Word(cfg::alt_flags_zone_link + 16), 1u);
    EXPECT_EQ(Word(cfg::alt_flags_zone_link + 4 * 31), 2u);
    EXPECT_EQ(Word(cfg::alt_flags_zone_link + 4 * 30), 3u) << "zone 31 unchanged";
    EXPECT_EQ(Word(cfg::alt_flags_zone_link), 3u);
    EXPECT_EQ(ids[3 * 5], 0xFF) << "a row that showed no device keeps it";
    EXPECT_TRUE(ConfigModified);
    EXPECT_TRUE(DeviceListChanged[kRadioZoneIDsListChanged]);
    EXPECT_FALSE(DeviceListChanged[kPendantIDsListChanged]);
}

// Selecting a cell is no edit. The list, the active zones and both changed flags must stay as they
// were, or passing through the page would mark the configuration as modified.
TEST_F(StepTransfer, ALearnPageLeftWithoutAnEditStoresNothing) {
    WiredAndRadioZones();
    const QByteArray before(reinterpret_cast<const char*>(Stat() + paneldata::stat::RadioZoneIDsList),
                            96);
    RunStep(8, [&] {
        ClickCell(6, 1);
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Stat() + paneldata::stat::RadioZoneIDsList),
                         96),
              before);
    EXPECT_EQ(Word(cfg::Zone_is_Active), 0x80000007u);
    EXPECT_FALSE(ConfigModified);
    EXPECT_FALSE(DeviceListChanged[kRadioZoneIDsListChanged]);
}

TEST_F(StepTransfer, APendantSetsItsUserBit) {
    std::memset(Stat() + paneldata::stat::PendantIDsList, 0xFF, 96);
    // User 4 already has a pendant; its bit must survive when user 2 gets one.
    SetWord(cfg::Pendant_User, 1u << 3);
    RunStep(16, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Learn user pendant"));
        TypeInto(1, 1, QStringLiteral("65793"));
        ClickButton(IDC_NEXT);
    });
    const uint8_t* id = Stat() + paneldata::stat::PendantIDsList + 3;
    // 65793 is 0x010101, so its three bytes are all 1. Row 1 is the second user, hence list offset
    // 3 and bit 1.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), 3), QByteArray("\x01\x01\x01", 3));
    EXPECT_EQ(Word(cfg::Pendant_User), (1u << 3) | (1u << 1));
    EXPECT_TRUE(DeviceListChanged[kPendantIDsListChanged]);
}

TEST_F(StepTransfer, TheDatePageStoresTheClockAndSendsItOnce) {
    SetWord(cfg::gmt, 3);
    SetWord(cfg::Daylight_Saving, 1u << cfg::Daylight_Saving_Bit);
    const QDate today = QDate::currentDate();
    RunStep(1, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("System Date & Time"));
        EXPECT_EQ(Text(0, 0), "Date : ");
        EXPECT_EQ(Text(3, 1), "GMT +3");
        EXPECT_EQ(Text(2, 1), "1");
        ClickCell(0, 1);
        TypeTo(shown->Grid(), QStringLiteral("7"));
        Key(Qt::Key_Return);
        // Option 10 is zone 10 - 12 = -2, which the configuration word holds as two's complement,
        // 0xFFFFFFFE.
        ChooseOption(shown, 3, 1, 10);  // GMT -2
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(cfg::gmt), 0xFFFFFFFEu);
    EXPECT_EQ(Word(cfg::Daylight_Saving) >> cfg::Daylight_Saving_Bit & 1u, 1u);
    const QDate day(today.year(), today.month(), 7);
    const uint32_t date = Word(cfg::system_date);
    // Two decimal digits in one byte, four bits each: 16 becomes 0x16.
    auto bcd = [](int v) { return uint32_t(v / 10 << 4 | v % 10); };
    // The first word holds century, year, month and weekday from the top byte down. Qt counts
    // Monday as 1 and Sunday as 7; % 7 + 1 turns that into Sunday 1 to Saturday 7. Monday 7
    // November 2016 would be 0x20161102.
    EXPECT_EQ(date, bcd(day.year() / 100) << 24 | bcd(day.year() % 100) << 16 |
                        bcd(day.month()) << 8 | bcd(day.dayOfWeek() % 7 + 1));
    // The day of the month is the top byte of the second word. The lower bytes hold the running
    // clock, so they are not compared with fixed values.
    EXPECT_EQ(Word(cfg::system_date + 4) >> 24, bcd(7));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].structure, 0);
    EXPECT_EQ(g_sent[0].offset, 4388);
    EXPECT_EQ(g_sent[0].length, 8);
    // What was sent must be the same eight bytes the configuration now holds.
    EXPECT_EQ(g_sent[0].data, QByteArray(reinterpret_cast<const char*>(Cfg() + 4388), 8));
}

// Unlike the learn pages, the date page does not wait for an edit: each store sends the clock,
// after Prev too.
TEST_F(StepTransfer, TheDateIsSentAlsoWhenLeftByPrevWithoutAnEdit) {
    RunStep(1, [&] { ClickButton(IDC_PREV); });
    EXPECT_EQ(g_sent.size(), 1u);
}

TEST_F(StepTransfer, ChannelTypesStoreOneBitAndAnActiveChannelBacksUpNobody) {
    // Each channel is first backed up by all eight, so the loop at the end can show exactly which
    // bit the store took away.
    for (uint32_t i = 0; i < 8; ++i) {
        SetWord(cfg::alt_flags_channel_type + 4 * i, 4);
        SetWord(cfg::Channel_Backup + 4 * i, 0xFF);
    }
    // A type word holds one set bit and the page shows that bit's index. Zero has none, so the
    // page keeps its first type, TCP-IP, and the store writes that back as 1.
    SetWord(cfg::alt_flags_channel_type + 4 * 5, 0);  // no single bit: keeps the page's type
    RunStep(2, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Report channels type"));
        EXPECT_EQ(Text(0, 0), "Report ch 1 : ");
        EXPECT_EQ(Text(0, 2), "CID PSTN");
        EXPECT_EQ(Text(5, 2), "TCP-IP");
        ClickCell(2, 1);  // activate channel 3
        // Option 6 is stored as 1 << 6 = 64.
        ChooseOption(shown, 0, 2, 6);  // Voice PSTN
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(cfg::alt_flags_channel_type), 64u);
    EXPECT_EQ(Word(cfg::alt_flags_channel_type + 20), 1u);
    EXPECT_EQ(Word(cfg::Active_Channel), 1u << 2);
    // Channel 3 became active, so bit 2 is cleared in every channel's back-up word: 0xFF without 4
    // is 0xFB. The index streamed at the end names the channel that failed.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Word(cfg::Channel_Backup + 4 * i), 0xFBu) << i;
}

// A row is the channel and its word, a column the channel that backs it up and the bit: row 2,
// column 7 is the second word's bit 6. Both count from 1 in the grid, where row 0 and column 0
// hold labels.
TEST_F(StepTransfer, BackUpBitsAreTheirWordsBits) {
    SetWord(cfg::Channel_Backup + 4 * 1, 1u << 6);
    RunStep(4, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Back-up ch"));
        EXPECT_EQ(Text(2, 7), "1");
        EXPECT_EQ(Text(1, 0), " Report ch 1:");
        ClickCell(3, 1);  // channel 3 backed up by channel 1
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(cfg::Channel_Backup + 4), 1u << 6);
    EXPECT_EQ(Word(cfg::Channel_Backup + 8), 1u);
}

TEST_F(StepTransfer, ZoneAreaBitsAreRowsOfTheItem) {
    // Here the words run the other way from the back-up page: one word per area with one bit per
    // zone, though the grid has zones as rows. Area 3 is the third word, at 9660 + 8, and zone 10
    // its bit 9.
    SetWord(9660 + 8, 1u << 9);  // zone 10, area 3
    RunStep(12, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Zone assigned to area"));
        EXPECT_EQ(Text(1, 0), "Zone 1 assigned to area : ");
        EXPECT_EQ(Text(10, 3), "1");
        ClickCell(10, 3);
        ClickCell(1, 4);  // zone 1, area 4
        ClickButton(IDC_NEXT);
    });
    // The click on a set cell clears it, and zone 1 in area 4 sets bit 0 of the fourth word.
    EXPECT_EQ(Word(9668), 0u);
    EXPECT_EQ(Word(9672), 1u);
}

TEST_F(StepTransfer, AccountsAreHexadecimalPerChannelAndArea) {
    // Eight words of 4 bytes per channel, so 32 * 3 + 4 * 7 is channel 4, area 8. The grid has
    // areas as rows and channels as columns, so it shows at row 8, column 4.
    SetWord(cfg::account_number + 32 * 3 + 4 * 7, 0xABCDEF);
    RunStep(5, [&] {
        EXPECT_EQ(shown->m_description, QStringLiteral("Area Account Numbers"));
        EXPECT_EQ(Text(8, 4), "ABCDEF");
        EXPECT_EQ(Text(1, 0), "Chnl 1 account : ");
        TypeInto(1, 2, QStringLiteral("1a2b"));
        ClickButton(IDC_NEXT);
    });
    EXPECT_EQ(Word(cfg::account_number + 32), 0x12Bu);
    EXPECT_EQ(Word(cfg::account_number + 32 * 3 + 4 * 7), 0xABCDEFu);
}

struct ModuleCase {
    const char* name;
    // The whole option word before and after the call, so a case also shows which bits must not
    // change.
    uint32_t before;
    // Type and whether an address is set, channels 1 and 2.
    uint32_t type1;
    // Stands for a field that begins with a character; the test writes just one.
    bool address1;
    uint32_t type2;
    bool address2;
    uint32_t after;
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ModuleOptions : public ::testing::TestWithParam<ModuleCase> {};

// Bits of the option word, not channel types: a type such as 1 or 4 is a different set of bits,
// and the two must not be mixed in a case.
constexpr uint32_t kPstn = 1u << 11, kGsmIp = 1u << 14, kGsmCid = 1u << 15, kEth = 1u << 16,
                   kWiFi = 1u << 19, kOther = 1u << 6;

TEST_P(ModuleOptions, TheChannelsWithAddressesSetTheModules) {
    const ModuleCase& c = GetParam();
    // A zeroed image of its own, since ApplyModuleOptions works on the buffer it is given; the
    // program's configuration is not touched.
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    paneldata::Store32(image.data() + cfg::option_flags_0, c.before);
    paneldata::Store32(image.data() + cfg::alt_flags_channel_type, c.type1);
    paneldata::Store32(image.data() + cfg::alt_flags_channel_type + 4, c.type2);
    image[cfg::phone_number_or_server_address] = c.address1 ? '1' : 0;
    image[cfg::phone_number_or_server_address + 50] = c.address2 ? '1' : 0;
    ApplyModuleOptions(image.data());
    EXPECT_EQ(paneldata::Load32(image.data() + cfg::option_flags_0), c.after);
}

// The PSTN and GSM CID bits are worked out afresh, so they go when no channel with an address
// needs them. The Ethernet and GSM IP bits are only ever set here, and the Wi-Fi and other bits
// stay as they were. Order counts: type 1 then 2 sets Ethernet alone, type 2 then 1 sets both.
INSTANTIATE_TEST_SUITE_P(
    Channels, ModuleOptions,
    ::testing::Values(
        ModuleCase{"TcpIpThenGprsLeavesGprsAsItWas", 0, 1, true, 2, true, kEth},
        ModuleCase{"GprsThenTcpIpSetsBoth", 0, 2, true, 1, true, kEth | kGsmIp},
        ModuleCase{"PstnWithoutAddressSetsNothing", kPstn | kGsmCid, 4, false, 0, false, 0},
        ModuleCase{"SiaAndVoicePstn", 0, 16, true, 64, true, kPstn},
        ModuleCase{"SmsAndVoiceGsm", 0, 32, true, 128, true, kGsmCid},
        ModuleCase{"EthernetAndGprsBitsKeepTheirValues", kEth | kGsmIp | kOther, 0, false, 0,
                   false, kEth | kGsmIp | kOther},
        ModuleCase{"WiFiIsKept", kWiFi | kPstn, 8, true, 0, false, kWiFi | kGsmCid}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
