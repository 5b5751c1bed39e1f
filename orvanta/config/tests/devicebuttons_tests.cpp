// The editor's device buttons as a user presses them: each opens its dialog over the editor,
// which closes with Done or OK, marking a change, and with Esc, marking none; the learn caption
// shows the identifier typed; the delete button asks; the voice-message button explains.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <iterator>
#include <vector>

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/itemtablewalk.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace st = paneldata::stat;

// Takes the first entry that has the number and is shown, so a hidden entry with the same number
// is passed over. When there is none, the result has a null item, and a caller must test that
// before relying on section and page.
PlacedItem PlaceOf(int number) {
    for (const PlacedItem& p : AllItems(ConfigItemTable))
        if (IsItemNumber(p.item, number) && p.item->shown)
            return p;
    return {-1, -1, -1, nullptr};
}

// Writes straight into the program's global lists. The zone counts from 0: zone 4 has its type at
// 5 * 4 = 20 and its identifier at 3 * 4 = 12, low byte first, so 4242 (0x1092) is stored as 92 10
// 00. Bits above the 24th are dropped, and the other four bytes of the record stay as they were.
void SetZoneDevice(int zone, uint8_t type, uint32_t id) {
    paneldata::STAT[st::RadioZonesConfig + 5 * zone] = type;
    uint8_t* p = paneldata::STAT + st::RadioZoneIDsList + 3 * zone;
    p[0] = uint8_t(id);
    p[1] = uint8_t(id >> 8);
    p[2] = uint8_t(id >> 16);
}
// The same layout for outputs: output 2 has its type at offset 10 and its identifier at offset 6,
// so 2001 (0x07D1) is stored as D1 07 00.
void SetOutputDevice(int output, uint8_t type, uint32_t id) {
    paneldata::STAT[st::RadioOutputsConfig + 5 * output] = type;
    uint8_t* p = paneldata::STAT + st::RadioOutputIDsList + 3 * output;
    p[0] = uint8_t(id);
    p[1] = uint8_t(id >> 8);
    p[2] = uint8_t(id >> 16);
}

class DeviceButtons : public EditorTest {
protected:
    // Shows the item's page and presses its button in the column.
    void Press(int number, int col) {
        const PlacedItem place = PlaceOf(number);
        // A failed ASSERT leaves only Press; the calling test goes on with the failure recorded.
        ASSERT_NE(place.item, nullptr) << number;
        user->SelectPage(place.section, place.page);
        // Asked after SelectPage, since the call names no page of its own. A negative row means
        // that the item has no cell in this column.
        const int row = user->RowOf(number, col);
        ASSERT_GE(row, 0) << "item " << number << " column " << col;
        user->ClickCell(row, col);
    }
    // The dialog shown over the editor.
    QWidget* ShownDialog() const {
        // The editor is ruled out by its pointer, so it cannot be mistaken for the dialog over it.
        // The visibility test makes a dialog that is closed but not yet destroyed count as gone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CCustomDlg*>(w); d && d != editor.get() && d->isVisible())
                return d;
        return nullptr;
    }
};

struct ButtonCase {
    // Becomes part of the test's name and of the picture's name, so it must be unique in the list
    // and hold only letters, digits and underscores.
    const char* name;
    int number;
    int col;
    // Runs before the editor opens; nullptr where the button needs no device in the lists.
    std::function<void()> setup;
    const char* dialog;
};

// What a dialog can change: the configuration image and the program's device lists (the learn
// target a learn sets first is the program's own, no setting), and the marks of a change.
struct EditorModel {
    std::vector<uint8_t> image;
    std::vector<uint8_t> stat;
    std::vector<BYTE> flags;
    BYTE modified;
    BYTE sent;
    // Compares member by member, so one differing byte in any list or one changed mark makes two
    // models unequal.
    bool operator==(const EditorModel&) const = default;
};
// Copies the globals instead of referring to them, so a model taken before a press can still be
// compared after it.
EditorModel ModelOf(const CConfigModeDlg& editor) {
    EditorModel m{{paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize},
                  {paneldata::STAT, paneldata::STAT + paneldata::kStatSize},
                  {std::begin(DeviceListChanged), std::end(DeviceListChanged)},
                  ConfigModified,
                  editor.m_configSent};
    // Cleared in the copy alone, STAT itself is untouched. Without this a learn dialog left with
    // Esc would look like a change.
    paneldata::Store32(m.stat.data() + st::Learn_Target_State, 0);
    return m;
}

class DeviceButtonDialogs : public DeviceButtons, public ::testing::WithParamInterface<ButtonCase> {};

// Each button opens its dialog over the editor. Left with Esc, the dialog changes nothing and
// marks nothing: closing the editor would not offer to send. Left with Done or OK, the
// configuration is marked changed and not sent.
TEST_P(DeviceButtonDialogs, ButtonOpensItsDialogAndOnlyOkMarksAChange) {
    const ButtonCase& c = GetParam();
    if (c.setup)
        c.setup();
    Open();
    // Taken after Open, so anything that opening itself alters is not put down to a dialog.
    const EditorModel opened = ModelOf(*editor);
    ASSERT_EQ(opened.modified, 0);
    ASSERT_EQ(opened.sent, 1);
    // Esc has to come first: the Done pass leaves the change marks set, and a comparison with the
    // opened state would then fail.
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "Esc");
        QString shown;
        QWidget* owner = nullptr;
        // Registered before Press, so that the handler is already waiting when the dialog appears.
        // It fills shown and owner, which stay empty and null if no dialog comes, and the
        // expectations below then fail.
        WhenShown([this] { return ShownDialog(); },
                  [&](QWidget* w) {
                      auto* dlg = static_cast<CCustomDlg*>(w);
                      shown = QString::fromLatin1(dlg->metaObject()->className());
                      owner = dlg->parentWidget();
                      if (!done) {
                          SavePictureWithCaption(
                              dlg, QStringLiteral("editor_%1").arg(QLatin1String(c.name)));
                          QTest::keyClick(dlg, Qt::Key_Escape);
                          return;
                      }
                      // Only the learn dialog gets an identifier typed; the others are confirmed
                      // as they opened. The old text is selected and deleted first, so the field
                      // holds exactly 4242.
                      if (auto* id = dlg->DlgItem<QLineEdit>(IDC_ENTER_ID_EDIT);
                          id && qobject_cast<CEnterIdDlg*>(dlg)) {
                          id->selectAll();
                          QTest::keyClick(id, Qt::Key_Delete);
                          QTest::keyClicks(id, QStringLiteral("4242"));
                      }
                      QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
                  });
        Press(c.number, c.col);
        RunEditorEvents();
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog));
        EXPECT_EQ(owner, editor.get());
        EXPECT_EQ(ShownDialog(), nullptr) << "the dialog closed";
        EXPECT_TRUE(editor->isVisible());
        if (!done) {
            EXPECT_TRUE(ModelOf(*editor) == opened);
            EXPECT_EQ(ConfigModified, 0);
            EXPECT_EQ(editor->m_configSent, 1);
        } else {
            EXPECT_EQ(ConfigModified, 1);
            EXPECT_EQ(editor->m_configSent, 0);
        }
    }
}

// A setup must fill the same zone or output as the column pressed, both counted from 0. The type
// character decides the dialog: '1' in zone 4 leads to CPIRCfgDlg, '7' in zone 6 to CCamPIRCfgDlg.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DeviceButtonDialogs,
    ::testing::Values(
        ButtonCase{"learnzone", kItemNoLearnRadioZone, 4, nullptr, "CEnterIdDlg"},
        ButtonCase{"learnpendant", kItemNoLearnPendant, 2, nullptr, "CEnterIdDlg"},
        ButtonCase{"learnoutput", kItemNoLearnRadioOutput, 2, nullptr, "CEnterIdDlg"},
        ButtonCase{"pairkeypad", kItemNoPairKeypad, 1, nullptr, "CEnterIdDlg"},
        ButtonCase{"pir", kItemNoZoneDevice, 4, [] { SetZoneDevice(4, '1', 4242); }, "CPIRCfgDlg"},
        ButtonCase{"campir", kItemNoZoneDevice, 6, [] { SetZoneDevice(6, '7', 77); },
                   "CCamPIRCfgDlg"},
        ButtonCase{"magnet", kItemNoZoneDevice, 1, [] { SetZoneDevice(1, '2', 12); }, "CMagCfgDlg"},
        ButtonCase{"tfm", kItemNoZoneDevice, 2, [] { SetZoneDevice(2, '<', 13); }, "CTFMCfgDlg"},
        ButtonCase{"glassbreak", kItemNoZoneDevice, 3, [] { SetZoneDevice(3, '6', 14); },
                   "CGBDCfgDlg"},
        ButtonCase{"gas", kItemNoZoneDevice, 7, [] { SetZoneDevice(7, '5', 15); }, "CGasCfgDlg"},
        ButtonCase{"flood", kItemNoZoneDevice, 8, [] { SetZoneDevice(8, '8', 16); },
                   "CFloodCfgDlg"},
        ButtonCase{"output", kItemNoOutputDevice, 2, [] { SetOutputDevice(2, 'W', 2001); },
                   "COutputCfgDlg"},
        ButtonCase{"controlmenu", 113, 0, nullptr, "CCmdsMenuDlg"},
        ButtonCase{"functionbuttons", 114, 1, nullptr, "CFuncButtonsDlg"},
        ButtonCase{"pendantbuttons", 32, 2, nullptr, "CPendantButtonsDlg"}),
    [](const auto& info) { return std::string(info.param.name); });

// The digits are typed without clearing the field, so a leading zero remains in it; the caption
// and the stored number must both come out as plain 99. Column 4 puts the identifier at offset 3 *
// 4 = 12, and 99 fits in its low byte.
TEST_F(DeviceButtons, LearnCaptionShowsTheIdentifierTyped) {
    Open();
    WhenShown(FindShown<CEnterIdDlg>, [](QWidget* w) {
        auto* dlg = static_cast<CEnterIdDlg*>(w);
        QTest::keyClicks(dlg->GetDlgItem(IDC_ENTER_ID_EDIT), QStringLiteral("99"));  // "099"
        QTest::keyClick(dlg->GetDlgItem(IDC_ENTER_ID_EDIT), Qt::Key_Return);
    });
    Press(kItemNoLearnRadioZone, 4);
    const int row = user->RowOf(kItemNoLearnRadioZone, 4);
    EXPECT_EQ(user->Table().GetCellText(row, 4), "99");
    EXPECT_EQ(paneldata::STAT[st::RadioZoneIDsList + 12], 99);
    EXPECT_EQ(DeviceListChanged[kRadioZoneIDsListChanged], 1);
}

TEST_F(DeviceButtons, DeleteAsksAndNoKeepsTheDevice) {
    SetZoneDevice(4, '1', 4242);
    Open();
    // Given before the press, so the answer is ready when the question comes up.
    boxes.Answer(IDNO);
    Press(179, 4);
    // An ASSERT, because the lines below index the first box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Do you really wish to delete wireless detector for zone #5?\r\n"));
    EXPECT_EQ(boxes.Boxes()[0].owner, editor.get());
    // Zone #5 in the question is column 4, hence offset 12. The low byte of 4242 is 0x92, and
    // finding it there shows that the identifier was not cleared.
    EXPECT_EQ(paneldata::STAT[st::RadioZoneIDsList + 12], 4242 & 0xFF);
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_EQ(editor->m_configSent, 1);
}

// The button's whole effect is checked through the message: exactly one box, with this text.
TEST_F(DeviceButtons, VoiceMessageButtonExplains) {
    Open();
    Press(272, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Unfortunately this option does not implemented yet!\r\n"));
}

}  // namespace
