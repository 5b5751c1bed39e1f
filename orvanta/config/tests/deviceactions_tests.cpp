// The editor's device actions on the program's model: learning with the identifier dialog and
// its duplicate check, deleting with its question and its sends, the dispatch to the device
// dialogs by device type, the keypad and pendant dialogs and the voice-message note. The
// dialogs are answered with clicks and keys, the library is a fake that records the sends.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <memory>

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/deviceactions.h"
#include "orvanta/config/devices/cmdsmenudlg.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/devices/funcbuttonsdlg.h"
#include "orvanta/config/devices/outputcfgdlg.h"
#include "orvanta/config/devices/pendantbuttonsdlg.h"
#include "orvanta/config/devices/radiozonedlgs.h"
#include "orvanta/config/devices/tests/devicedialogtest.h"
#include "orvanta/orvanta.h"
#include "orvanta/tests/fakelink.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

// Prints a recorded send in the same field order as the braced initialisers in the tests, so a
// failed comparison of sends can be read against them. It stays out of the unnamed namespace so
// that argument-dependent lookup can find it from inside GoogleTest.
void PrintTo(const FakeSend& s, std::ostream* os) {
    *os << "{" << s.structure << ", " << s.offset << ", " << s.length << ", " << s.value << ", "
        << s.count << "}";
}

namespace {

namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

uint32_t StatWord(uint32_t offset) {
    return paneldata::ReadU32(paneldata::kSTAT, offset);
}
// Here list is the byte offset of an identifier list inside STAT. Entries are packed three bytes
// apart, lowest byte first, so index 2 starts at list + 6 and 123456 (0x01E240) lies there as 40
// E2 01.
uint32_t IdAt(uint32_t list, int index) {
    const uint8_t* p = paneldata::STAT + list + 3 * uint32_t(index);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}
// Plants an identifier directly in STAT in the layout IdAt reads, with no dialog, send or change
// flag. Bits above the 24th are dropped, so 0xFFFFFF is the largest value that survives.
void SetIdAt(uint32_t list, int index, uint32_t id) {
    uint8_t* p = paneldata::STAT + list + 3 * uint32_t(index);
    p[0] = uint8_t(id);
    p[1] = uint8_t(id >> 8);
    p[2] = uint8_t(id >> 16);
}
// Returns a reference into the live STAT image, so a test that assigns through it changes what the
// device actions will read.
paneldata::KeypadIdRecord& Keypad(int k) {
    return reinterpret_cast<paneldata::KeypadIDsList*>(paneldata::STAT + st::KeypadIDsList)->keypads[k];
}
bool CfgBit(uint32_t offset, int bit) {
    return (CfgWord(offset) >> bit) & 1;
}
// The link flags take one 32-bit word per zone: the word of zone index 2 is 8 bytes into the
// table. In these tests 1 stands for a radio zone and 2 for a wired one.
uint32_t ZoneLink(int zone) {
    return CfgWord(cfg::alt_flags_zone_link + 4 * uint32_t(zone));
}
// The program's message box is always topmost and in the foreground.
UINT ShownStyle(UINT style) {
    // An expected 0x24 becomes 0x50024. 0x40030 already holds the topmost bit, so it gains only
    // the foreground bit and becomes 0x50030.
    return style | MB_TOPMOST | MB_SETFOREGROUND;
}

// Adds the flag bytes up, which equals the number of changed lists as long as each flag is 0 or 1.
// A sum of 1 together with a check that one named flag is 1 proves that no other list was flagged.
int FlagCount() {
    int n = 0;
    for (BYTE f : DeviceListChanged) n += f;
    return n;
}

// Gives the device actions an editor that is constructed but not shown. The actions reach it
// through ActiveConfigModeDlg, use it as the owner of their dialogs and boxes, and keep the learnt
// identifiers as captions in row 0 of its table, one column per device index.
class DeviceActions : public DeviceDialogTest {
protected:
    void SetUp() override {
        DeviceDialogTest::SetUp();
        // From here on the sends land in Fake().sends, where the tests compare them in order.
        InstallFakeLink();
        editor = std::make_unique<CConfigModeDlg>(nullptr);
        ActiveConfigModeDlg = editor.get();
        CSmartTable& table = editor->m_table;
        // The highest device index used below is 31, for zone 32 and pendant 32, so 32 columns
        // give each index a cell. A table that already has columns is left as it is.
        if (table.GetColumnCount() == 0) {
            for (int c = 0; c < 32; ++c) table.InsertColumn(c, "", 0, 60);
            table.InsertRow(0, "Learn");
        }
        // Cleared after the editor is built, so that whatever FlagCount and ConfigModified show
        // later comes from the action under test.
        for (BYTE& f : DeviceListChanged) f = 0;
        ConfigModified = 0;
    }
    void TearDown() override {
        // The global pointer goes first, so that nothing can reach the editor through it while the
        // editor is being destroyed.
        ActiveConfigModeDlg = nullptr;
        editor.reset();
        DeviceDialogTest::TearDown();
    }
    QByteArray LearnCaption(int col) const { return editor->m_table.GetCellText(0, col); }

    // The identifier dialog, once it shows: the text typed, the CAN bus module chosen, Done.
    void AnswerId(const QString& typed, bool can = false,
                  const std::function<void(CEnterIdDlg&)>& look = nullptr) {
        // The answer has to be set up before the action is called, because the action returns only
        // once its dialog is closed. This function has returned by then, so the lambda copies its
        // arguments instead of referring to them.
        WhenShown(FindShown<CEnterIdDlg>, [=](QWidget* w) {
            auto& dlg = *static_cast<CEnterIdDlg*>(w);
            // Runs before anything is typed, so the callback still sees the text the dialog opened
            // with.
            if (look)
                look(dlg);
            // The field opens with "0" or with a rejected identifier. Selecting and deleting that
            // first makes the typed digits the whole content.
            auto* edit = dlg.DlgItem<QLineEdit>(IDC_ENTER_ID_EDIT);
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
            // The choice can be read back after the dialog as EnteredDeviceId[3]: 1 with the
            // click, 0 without it.
            if (can)
                QTest::mouseClick(dlg.GetDlgItem(IDC_ENTER_ID_CAN_MODULE), Qt::LeftButton);
            ClickButton(dlg, IDOK);
        });
    }
    // Sets up Escape for the next identifier dialog. As with AnswerId, it must be called before
    // the action that opens the dialog.
    void CancelId() {
        WhenShown(FindShown<CEnterIdDlg>, [](QWidget* w) { PressEsc(*static_cast<CEnterIdDlg*>(w)); });
    }

    std::unique_ptr<CConfigModeDlg> editor;
};

// ---- Learning ----

struct LearnCase {
    const char* name;
    int (*learn)(int);
    // Counts from zero and is also the table column. The prompts and titles count from one, so
    // index 2 reads "zone #3".
    int index;
    // The value expected in Learn_Target_State after the call, which tells the kinds of device
    // apart: 2 for zones, 4 for outputs, 1 for pendants and 64 for keypads.
    uint32_t target;
    const char* prompt;
    const char* title;
    bool can;
    // Prepares the model and may be null, as it is for the keypad. The check below is called
    // without a test for null, so each case has to supply one.
    std::function<void()> before;
    std::function<void(int index)> check;
};

class Learning : public DeviceActions, public ::testing::WithParamInterface<LearnCase> {};

// Runs one learn from start to finish: the model is prepared, the dialog's answer set up, the
// action called, and then the target, the entered bytes, the caption, the flags and the case's own
// model words are compared.
TEST_P(Learning, IdentifierIntoTheListAndTheModel) {
    const LearnCase& c = GetParam();
    if (c.before)
        c.before();
    AnswerId(QStringLiteral("123456"), c.can, [&](CEnterIdDlg& dlg) {
        EXPECT_EQ(dlg.m_prompt, QString::fromLatin1(c.prompt));
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_EDIT), QStringLiteral("0"));
        EXPECT_EQ(dlg.parentWidget(), editor.get());
    });
    // The result is 1 after a cancelled dialog too, so it does not prove that anything was stored.
    // The checks that follow do that.
    EXPECT_EQ(c.learn(c.index), 1);
    EXPECT_EQ(StatWord(st::Learn_Target_State), c.target);
    // The entered identifier is held lowest byte first: 0x40 | 0xE2 << 8 | 0x01 << 16 gives
    // 123456. The fourth byte is the module and stays out of the sum.
    EXPECT_EQ(EnteredDeviceId[0] | EnteredDeviceId[1] << 8 | EnteredDeviceId[2] << 16, 123456);
    EXPECT_EQ(EnteredDeviceId[3], c.can ? 1 : 0);
    EXPECT_EQ(LearnCaption(c.index), "123456");
    EXPECT_EQ(FlagCount(), 1);
    EXPECT_TRUE(Fake().sends.empty()) << "a learn sends nothing";
    c.check(c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Learning,
    ::testing::Values(
        // A wired zone becomes active and radio.
        LearnCase{"RadioZone", &LearnRadioZone, 2, 2,
                  "Please enter the unique radio device identifier\nfor zone #3", "Learn radio zone 3",
                  false,
                  [] {
                      // Offset 8 is the link word of zone index 2. Starting it as wired (2) makes
                      // the change to radio (1) visible.
                      SetCfgWord(cfg::alt_flags_zone_link + 8, 2);
                      // With all bits clear beforehand, the exact comparison with 1 << 2 = 4 shows
                      // that learning set this zone's bit and no other.
                      SetCfgWord(cfg::Zone_is_Active, 0);
                  },
                  [](int i) {
                      EXPECT_EQ(IdAt(st::RadioZoneIDsList, i), 123456u);
                      EXPECT_EQ(DeviceListChanged[kRadioZoneIDsListChanged], 1);
                      EXPECT_EQ(CfgWord(cfg::Zone_is_Active), 1u << i);
                      EXPECT_EQ(ZoneLink(i), 1u);
                  }},
        LearnCase{"RadioOutput", &LearnRadioOutput, 4, 4,
                  "Please enter the unique radio device identifier\nfor output #5",
                  "Learn radio output 5", false,
                  [] {
                      // Both words start at zero, so for index 4 each must end as exactly 1 << 4 =
                      // 16: learning an output also turns its monitoring on.
                      SetCfgWord(cfg::Radio_Output, 0);
                      SetCfgWord(cfg::Enable_Output_Monitoring, 0);
                  },
                  [](int i) {
                      EXPECT_EQ(IdAt(st::RadioOutputIDsList, i), 123456u);
                      EXPECT_EQ(DeviceListChanged[kRadioOutputIDsListChanged], 1);
                      EXPECT_EQ(CfgWord(cfg::Radio_Output), 1u << i);
                      EXPECT_EQ(CfgWord(cfg::Enable_Output_Monitoring), 1u << i);
                  }},
        LearnCase{"Pendant", &LearnPendant, 6, 1,
                  "Please enter the unique pendant identifier\nfor user #7", "Learn user 7 pendant",
                  false, [] { SetCfgWord(cfg::Pendant_User, 0); },
                  [](int i) {
                      EXPECT_EQ(IdAt(st::PendantIDsList, i), 123456u);
                      EXPECT_EQ(DeviceListChanged[kPendantIDsListChanged], 1);
                      EXPECT_EQ(CfgWord(cfg::Pendant_User), 1u << i);
                  }},
        // The keypad's type byte is the module it is reached through.
        LearnCase{"KeypadOnTheCanBus", &PairKeypad, 1, 64,
                  "Please enter the unique radio device identifier\nfor keypad #2", "Pairing keypad 2",
                  true, nullptr,
                  [](int i) {
                      EXPECT_EQ(paneldata::DeviceIdValue(Keypad(i).id), 123456u);
                      EXPECT_EQ(Keypad(i).type, 1);
                      EXPECT_EQ(DeviceListChanged[kKeypadIDsListChanged], 1);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The learn target is written even when the dialog is cancelled, so STAT may differ from its
// earlier copy in that one word, while the configuration must match byte for byte.
TEST_F(DeviceActions, CancelChangesOnlyTheTarget) {
    const std::vector<uint8_t> cfgBefore(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize);
    std::vector<uint8_t> statBefore(paneldata::STAT, paneldata::STAT + paneldata::kStatSize);
    CancelId();
    EXPECT_EQ(LearnRadioZone(3), 1);
    EXPECT_EQ(StatWord(st::Learn_Target_State), 2u);
    // Puts the one permitted change into the saved copy, so the whole STAT image can then be
    // compared at once.
    paneldata::Store32(statBefore.data() + st::Learn_Target_State, 2);
    EXPECT_EQ(std::vector<uint8_t>(paneldata::STAT, paneldata::STAT + paneldata::kStatSize), statBefore);
    EXPECT_EQ(std::vector<uint8_t>(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize), cfgBefore);
    EXPECT_EQ(FlagCount(), 0);
    EXPECT_EQ(LearnCaption(3), "");
}

TEST_F(DeviceActions, DuplicateReopensTheDialogWithTheRejectedIdentifier) {
    // Only the caption is planted, not an entry in an identifier list, so the refusal shows that
    // the duplicate check works on the texts of the Learn row.
    editor->m_table.SetCellText(0, 6, "4242");
    AnswerId(QStringLiteral("4242"));
    // The first answer is used up by the first dialog. The next one is set up while the error box
    // shows, which is before the second dialog opens.
    boxes.onShow = [&](const MessageBoxRequest&) {
        // The second dialog shows the identifier refused; another one is accepted.
        AnswerId(QStringLiteral("777"), false, [](CEnterIdDlg& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTER_ID_EDIT), QStringLiteral("4242"));
            SavePictureWithCaption(&dlg, QStringLiteral("device_enterid_again"));
        });
    };
    EXPECT_EQ(LearnRadioZone(2), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Device already in use\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(boxes.Boxes()[0].style, ShownStyle(0x40030));
    EXPECT_EQ(boxes.Boxes()[0].owner, editor.get());
    EXPECT_EQ(IdAt(st::RadioZoneIDsList, 2), 777u);
    EXPECT_EQ(LearnCaption(2), "777");
    // The column that already held the identifier keeps its caption.
    EXPECT_EQ(LearnCaption(6), "4242");
}

TEST_F(DeviceActions, TheSameColumnIsNoDuplicate) {
    // The planted caption is in the column being learnt, so entering a device's own identifier
    // again must pass without an error box.
    editor->m_table.SetCellText(0, 2, "4242");
    AnswerId(QStringLiteral("4242"));
    EXPECT_EQ(LearnRadioZone(2), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(IdAt(st::RadioZoneIDsList, 2), 4242u);
}

TEST_F(DeviceActions, CancelAfterADuplicateStoresNothing) {
    editor->m_table.SetCellText(0, 0, "55");
    AnswerId(QStringLiteral("55"));
    boxes.onShow = [&](const MessageBoxRequest&) { CancelId(); };
    // Called directly because its result tells a cancel (0) from a stored identifier, which the
    // learn functions do not: they return 1 either way.
    EXPECT_EQ(EnrolDeviceId(4, 35, 263, 0), 0);
    EXPECT_EQ(LearnCaption(4), "");
}

// Access tags have no identifier, so no dialog, question, send or list flag is involved, just one
// bit per user. From 0x10, learning index 2 sets bit 2 and gives 0x14; deleting index 4 clears bit
// 4 and leaves 0x04.
TEST_F(DeviceActions, AccessTagsChangeTheirBitAlone) {
    SetCfgWord(cfg::Access_Tag_User, 0x10);
    EXPECT_EQ(LearnAccessTag(2), 1);
    EXPECT_EQ(CfgWord(cfg::Access_Tag_User), 0x14u);
    EXPECT_EQ(DeleteAccessTag(4), 1);
    EXPECT_EQ(CfgWord(cfg::Access_Tag_User), 0x04u);
    EXPECT_EQ(FlagCount(), 0);
    EXPECT_TRUE(Fake().sends.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// ---- Deleting ----

struct DeleteCase {
    const char* name;
    int (*remove)(int);
    int index;
    uint32_t target;
    const char* prompt;
    const char* caption;
    // Called without a test for null, unlike its namesake in LearnCase, so each case must supply
    // one. It puts the device into the model so that the delete has something to remove.
    std::function<void(int)> before;
    std::function<void(int)> check;
};

class Deleting : public DeviceActions, public ::testing::WithParamInterface<DeleteCase> {};

// The sends expected for a confirmed delete, as structure, offset, length, value and count. The
// comparison is ordered, so a swapped pair fails. Deleting zone index 4 gives the values 2
// (target), 4 (index), 4 (action state) and finally 8 to structure 17.
std::vector<FakeSend> Conversation(uint32_t target, int index) {
    return {{1, 72, 4, target, 4},
            {1, 2296, 4, uint32_t(index), 4},
            {1, 80, 4, 4, 4},
            {17, 0, 4, 8, 0}};
}

TEST_P(Deleting, YesSendsTheConversationAndChangesTheModel) {
    const DeleteCase& c = GetParam();
    c.before(c.index);
    // A caption that must disappear after Yes and stay after No.
    editor->m_table.SetCellText(0, c.index, "999");
    boxes.Answer(IDYES);
    EXPECT_EQ(c.remove(c.index), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.prompt) + QStringLiteral("\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QString::fromLatin1(c.caption));
    EXPECT_EQ(boxes.Boxes()[0].style, ShownStyle(0x24));
    EXPECT_EQ(Fake().sends, Conversation(c.target, c.index));
    // The index and the action state must be in the local STAT as well, not just in the recorded
    // sends.
    EXPECT_EQ(StatWord(2296), uint32_t(c.index));
    EXPECT_EQ(StatWord(st::Device_Action_State), 4u);
    EXPECT_EQ(LearnCaption(c.index), "");
    EXPECT_EQ(FlagCount(), 1);
    c.check(c.index);
}

// The target goes out before the question is asked, so No still leaves that single send. The call
// returns 1 here too, so the result does not tell the two answers apart.
TEST_P(Deleting, NoSendsOnlyTheTarget) {
    const DeleteCase& c = GetParam();
    c.before(c.index);
    // Copied after the case's preparation, so the prepared bits belong to the state that No has to
    // preserve.
    const std::vector<uint8_t> cfgBefore(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize);
    editor->m_table.SetCellText(0, c.index, "999");
    boxes.Answer(IDNO);
    EXPECT_EQ(c.remove(c.index), 1);
    EXPECT_EQ(Fake().sends, (std::vector<FakeSend>{{1, 72, 4, c.target, 4}}));
    EXPECT_EQ(std::vector<uint8_t>(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize), cfgBefore);
    EXPECT_EQ(LearnCaption(c.index), "999");
    EXPECT_EQ(FlagCount(), 0);
}

TEST_P(Deleting, ClosedGateSendsNothingButTheModelChanges) {
    const DeleteCase& c = GetParam();
    c.before(c.index);
    // A zero in Command_Channel closes the gate for sends. The delete must still return 1, change
    // the local model and flag the list, exactly as c.check expects with the gate open.
    paneldata::WriteU32(paneldata::kSTAT, st::Command_Channel, 0);
    boxes.Answer(IDYES);
    EXPECT_EQ(c.remove(c.index), 1);
    EXPECT_TRUE(Fake().sends.empty());
    EXPECT_EQ(FlagCount(), 1);
    c.check(c.index);
}

void LearntZone(int i) {
    SetIdAt(st::RadioZoneIDsList, i, 0x123456);
    // Every zone starts active, so a delete that cleared more than its own bit would show in the
    // comparison.
    SetCfgWord(cfg::Zone_is_Active, 0xFFFFFFFF);
    SetCfgWord(cfg::alt_flags_zone_link + 4 * uint32_t(i), 1);
}
void LearntOutput(int i) {
    SetIdAt(st::RadioOutputIDsList, i, 0x123456);
    // Sixteen outputs start with both bits set, which lets the checks tell a cleared bit from a
    // kept one, for the deleted output and for its neighbours.
    SetCfgWord(cfg::Radio_Output, 0xFFFF);
    SetCfgWord(cfg::Enable_Output_Monitoring, 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Deleting,
    ::testing::Values(
        // Zone 5 stays radio; zones 31 and 32 are wired again.
        DeleteCase{"RadioZone5", &DeleteRadioZone, 4, 2,
                   "Do you really wish to delete wireless detector for zone #5?",
                   "Delete radio zone 5", LearntZone,
                   [](int i) {
                       EXPECT_EQ(IdAt(st::RadioZoneIDsList, i), 0u);
                       EXPECT_EQ(DeviceListChanged[kRadioZoneIDsListChanged], 1);
                       // For index 4 this is 0xFFFFFFEF: the zone becomes inactive although its
                       // link still says radio.
                       EXPECT_EQ(CfgWord(cfg::Zone_is_Active), ~(1u << i));
                       EXPECT_EQ(ZoneLink(i), 1u);
                   }},
        DeleteCase{"RadioZone31", &DeleteRadioZone, 30, 2,
                   "Do you really wish to delete wireless detector for zone #31?",
                   "Delete radio zone 31", LearntZone,
                   [](int i) {
                       EXPECT_FALSE(CfgBit(cfg::Zone_is_Active, i));
                       EXPECT_EQ(ZoneLink(i), 2u);
                   }},
        DeleteCase{"RadioZone32", &DeleteRadioZone, 31, 2,
                   "Do you really wish to delete wireless detector for zone #32?",
                   "Delete radio zone 32", LearntZone, [](int i) { EXPECT_EQ(ZoneLink(i), 2u); }},
        // Output 5 keeps its monitoring; outputs 1 to 3 lose it.
        DeleteCase{"RadioOutput5", &DeleteRadioOutput, 4, 4,
                   "Do you really wish to delete wireless device for output #5?",
                   "Delete radio output 5", LearntOutput,
                   [](int i) {
                       EXPECT_EQ(IdAt(st::RadioOutputIDsList, i), 0u);
                       EXPECT_EQ(DeviceListChanged[kRadioOutputIDsListChanged], 1);
                       // For index 4 this is 0xFFEF. The monitoring word is checked separately,
                       // because this output keeps its bit there.
                       EXPECT_EQ(CfgWord(cfg::Radio_Output), 0xFFFFu & ~(1u << i));
                       EXPECT_TRUE(CfgBit(cfg::Enable_Output_Monitoring, i));
                   }},
        DeleteCase{"RadioOutput2", &DeleteRadioOutput, 1, 4,
                   "Do you really wish to delete wireless device for output #2?",
                   "Delete radio output 2", LearntOutput,
                   [](int i) {
                       EXPECT_FALSE(CfgBit(cfg::Radio_Output, i));
                       EXPECT_FALSE(CfgBit(cfg::Enable_Output_Monitoring, i));
                       // For index 1 this is 0xFFFD, so losing the monitoring of output 2 must not
                       // touch that of the others.
                       EXPECT_EQ(CfgWord(cfg::Enable_Output_Monitoring), 0xFFFFu & ~(1u << i));
                   }},
        DeleteCase{"Keypad3", &RemoveKeypad, 2, 64, "Do you really wish to delete wireless keypad #3?",
                   "Remove keypad 3",
                   [](int i) {
                       Keypad(i).type = 1;
                       Keypad(i).id = paneldata::DeviceId{{1, 2, 3}};
                   },
                   [](int i) {
                       // An empty keypad slot has type 0xFF, not 0: the type byte names the
                       // module, and a keypad learnt without the CAN bus would have to be told
                       // apart from no keypad.
                       EXPECT_EQ(Keypad(i).type, 0xFF);
                       EXPECT_EQ(paneldata::DeviceIdValue(Keypad(i).id), 0u);
                       EXPECT_EQ(DeviceListChanged[kKeypadIDsListChanged], 1);
                   }},
        DeleteCase{"Pendant", &DeletePendant, 9, 1, "Do you really wish to delete pendant of user #10?",
                   "Delete user 10 pendant",
                   [](int i) {
                       SetIdAt(st::PendantIDsList, i, 77);
                       // Sets bit 9 for the pendant to be deleted and bit 0 for another user,
                       // 0x201 in all. Only bit 0 may remain, so the check expects 1.
                       SetCfgWord(cfg::Pendant_User, 1u << i | 1);
                   },
                   [](int i) {
                       EXPECT_EQ(IdAt(st::PendantIDsList, i), 0u);
                       EXPECT_EQ(DeviceListChanged[kPendantIDsListChanged], 1);
                       EXPECT_EQ(CfgWord(cfg::Pendant_User), 1u);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The device dialogs by type ----

struct DispatchCase {
    const char* name;
    bool output;
    uint8_t type;
    // Two values are special in the cases below: 0 is a device not learnt and 0xFFFFFF is no
    // device. Either one leads to a message even for a type that has a dialog.
    uint32_t id;
    // Exactly one of this and message is set in each case, and the test branches on which it is.
    const char* dialog;   // class of the dialog that opens, or null
    const char* message;  // the message shown instead
};

class Dispatch : public DeviceActions, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, ByTypeAndIdentifier) {
    const DispatchCase& c = GetParam();
    constexpr int kIndex = 5;
    if (c.output) {
        // The first byte of a record is the device type, which selects the dialog. The other four
        // are left at zero.
        SetOutputRecord(kIndex, {c.type, 0, 0, 0, 0});
        SetIdAt(st::RadioOutputIDsList, kIndex, c.id);
    } else {
        SetZoneRecord(kIndex, {c.type, 0, 0, 0, 0});
        SetIdAt(st::RadioZoneIDsList, kIndex, c.id);
    }
    QString opened, header;
    // Waits for the common base class, so whichever device dialog opens is caught and its real
    // class is then read from the meta-object. The wait is set up for the message cases too, to
    // catch a dialog that should not open.
    WhenShown(FindShown<CRadioDeviceDlg>, [&](QWidget* w) {
        auto* dlg = static_cast<CRadioDeviceDlg*>(w);
        opened = QString::fromLatin1(dlg->metaObject()->className());
        header = dlg->m_header;
        EXPECT_EQ(dlg->m_deviceIndex, kIndex);
        EXPECT_EQ(dlg->parentWidget(), editor.get());
        ClickButton(*dlg, IDOK);
    });
    EXPECT_EQ((c.output ? EditOutputDevice : EditZoneDevice)(kIndex), 1);
    if (c.dialog) {
        EXPECT_EQ(opened, QString::fromLatin1(c.dialog));
        EXPECT_EQ(header, c.output ? QStringLiteral("Radio Output #6\nDevice configuration")
                                   : QStringLiteral("Radio Zone #6\nDevice configuration"));
        EXPECT_TRUE(boxes.Boxes().empty());
        // OK flags the list of device settings, which is separate from the identifier list flagged
        // by learning and deleting.
        EXPECT_EQ(DeviceListChanged[c.output ? kRadioOutputsConfigChanged : kRadioZonesConfigChanged], 1);
        EXPECT_EQ(FlagCount(), 1);
    } else {
        // No dialog came, so the wait is still pending and holds references to this test's local
        // variables. It has to be dropped before they go out of scope.
        DropPendingWaits();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromLatin1(c.message) + QStringLiteral("\r\n"));
        EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
        EXPECT_EQ(boxes.Boxes()[0].style, ShownStyle(0x40030));
        EXPECT_EQ(FlagCount(), 0);
    }
}

constexpr const char* kNotLearned = "Device not learned or config not accessible";
constexpr const char* kUnknown = "Unknown type of radio device!";

INSTANTIATE_TEST_SUITE_P(
    Types, Dispatch,
    ::testing::Values(
        DispatchCase{"Pir", false, '1', 4242, "CPIRCfgDlg", nullptr},
        DispatchCase{"Magnet", false, '2', 4242, "CMagCfgDlg", nullptr},
        DispatchCase{"Gas", false, '5', 4242, "CGasCfgDlg", nullptr},
        DispatchCase{"GlassBreak", false, '6', 4242, "CGBDCfgDlg", nullptr},
        DispatchCase{"CameraPir", false, '7', 4242, "CCamPIRCfgDlg", nullptr},
        DispatchCase{"Flood", false, '8', 4242, "CFloodCfgDlg", nullptr},
        DispatchCase{"Tfm", false, '<', 4242, "CTFMCfgDlg", nullptr},
        DispatchCase{"TypeFourHasNoDialog", false, '4', 4242, nullptr, kNotLearned},
        DispatchCase{"PirNoDevice", false, '1', 0xFFFFFF, nullptr, kUnknown},
        DispatchCase{"PirNotLearned", false, '1', 0, nullptr, kNotLearned},
        // The type byte is unsigned: 0x98 is the last of the range, 0x99 beyond it.
        DispatchCase{"HighTypeNotLearned", false, 0x98, 0, nullptr, kNotLearned},
        DispatchCase{"TypeBeyondTheRange", false, 0x99, 0, nullptr, kUnknown},
        DispatchCase{"UnknownLearntType", false, '3', 4242, nullptr, kUnknown},
        DispatchCase{"RelayBoard", true, 'W', 4242, "COutputCfgDlg", nullptr},
        DispatchCase{"OutputTypeE", true, 'E', 4242, nullptr, kNotLearned},
        DispatchCase{"RelayBoardNoDevice", true, 'W', 0xFFFFFF, nullptr, kUnknown},
        DispatchCase{"RelayBoardNotLearned", true, 'W', 0, nullptr, kNotLearned},
        DispatchCase{"OutputTypeZero", true, 0, 0, nullptr, kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

// The record holds four distinct setting bytes, so any that Escape wrote back changed or out of
// order would show. The sent mark must also stay at 1, the value that stands for nothing left to
// send.
TEST_F(DeviceActions, EscInADeviceDialogFlagsNothing) {
    SetZoneRecord(0, {'1', 0x12, 0x34, 0x56, 0x78});
    SetIdAt(st::RadioZoneIDsList, 0, 99);
    WhenShown(FindShown<CRadioDeviceDlg>, [](QWidget* w) { PressEsc(*static_cast<CRadioDeviceDlg*>(w)); });
    EXPECT_EQ(EditZoneDevice(0), 1);
    EXPECT_EQ(FlagCount(), 0);
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_EQ(editor->m_configSent, 1);
    EXPECT_EQ(ZoneRecord(0), (Record{'1', 0x12, 0x34, 0x56, 0x78}));
}

// The keypad and pendant dialogs write the image and mark it changed, but flag no device list.
struct MenuDialogCase {
    const char* name;
    int (*edit)(int);
    int index;
    const char* header;
    // Byte offset of a configuration word that belongs to the edited keypad or pendant and that OK
    // is expected to rewrite.
    uint32_t changedOffset;
};

class MenuDialogs : public DeviceActions, public ::testing::WithParamInterface<MenuDialogCase> {};

TEST_P(MenuDialogs, OkChangesTheImageAndMarksItButFlagsNoList) {
    const MenuDialogCase& c = GetParam();
    // Starts the word at a value that OK must replace, so the later inequality proves that the
    // dialog wrote to this device's own cell.
    SetCfgWord(c.changedOffset, 0xFFFFFFF0);
    QString header;
    WhenShown(FindShown<CCustomDlg>, [&](QWidget* w) {
        auto* dlg = static_cast<CCustomDlg*>(w);
        header = dlg->GetDlgItemText(1038);
        EXPECT_EQ(dlg->parentWidget(), editor.get());
        ClickButton(*dlg, IDOK);
    });
    EXPECT_EQ(c.edit(c.index), 1);
    EXPECT_EQ(header, QString::fromLatin1(c.header));
    // Only the fact of a change is checked, not the value written. The two marks after it show
    // that the image now counts as modified and not yet sent.
    EXPECT_NE(CfgWord(c.changedOffset), 0xFFFFFFF0u);
    EXPECT_EQ(ConfigModified, 1);
    EXPECT_EQ(editor->m_configSent, 0);
    EXPECT_EQ(FlagCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, MenuDialogs,
    ::testing::Values(
        MenuDialogCase{"ControlMenu", &EditControlMenu, 2,
                       "Define commands of control menu\nfor keypad #3", CCmdsMenuDlg::CellOffset(0, 2)},
        MenuDialogCase{"FunctionButtons", &EditFunctionButtons, 8,
                       "Define functional buttons command\nfor keypad #9", CFuncButtonsDlg::CellOffset(3, 8)},
        MenuDialogCase{"PendantButtons", &EditPendantButtons, 31,
                       "Define command for buttons\nof pendant #32", CPendantButtonsDlg::CellOffset(4, 31)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceActions, VoiceMessageIsANote) {
    EXPECT_EQ(EditVoiceMessage(3), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Unfortunately this option does not implemented yet!\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Error!"));
    EXPECT_EQ(boxes.Boxes()[0].style, ShownStyle(0x40040));
    // Without an active editor the call must still return 1 but show nothing, so the number of
    // boxes stays at the one from the first call.
    ActiveConfigModeDlg = nullptr;
    EXPECT_EQ(EditVoiceMessage(3), 1);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "no editor, no note";
}

}  // namespace
