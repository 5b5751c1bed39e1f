// Pages shown and cells edited as a user does it: what each kind of cell shows of the image,
// what typing, clicking and Delete store, the checks that refuse a value, and the cells' tips.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/itemcells.h"
#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/packdigitstring.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

// These are section indexes, the first argument of SelectPage and ShowItemPage; the page within
// the section is the second argument.
enum Page {
    kUsers = 0,
    kAreas = 2,
    kClock = 5,
    kTimeZones = 7,
    kChannels = 8,
    kComm = 9,
    kMisc = 10
};

// Takes an explicit length, so zero bytes inside and after a text are compared too.
QByteArray ImageBytes(uint32_t offset, int n) {
    return QByteArray(reinterpret_cast<const char*>(paneldata::CurrentCfg + offset), n);
}

// The offset of the first byte that differs, or -1.
int FirstChange(const std::vector<uint8_t>& now, const std::vector<uint8_t>& before) {
    // Compares both ends, so vectors of different length count as changed even when one begins
    // with the other; the result is then the shorter length.
    const auto [a, b] = std::mismatch(now.begin(), now.end(), before.begin(), before.end());
    return a == now.end() && b == before.end() ? -1 : int(a - now.begin());
}

// Opens the editor before each test, after the base fixture has set up its data. Tests that alter
// the image afterwards must select a page again to see it in the cells.
class CellEditing : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Open();
    }
    CSmartTable& T() { return user->Table(); }
    QByteArray TipOf(int row, int col) {
        // The handler takes no cell argument, so the mouse has to be over the cell before the tip
        // is asked for. An empty result means the cell gave no tip.
        user->HoverCell(row, col);
        std::array<char, 256> buffer{};
        if (!editor->OnCellToolTip(buffer.size(), reinterpret_cast<LPARAM>(buffer.data())))
            return QByteArray();
        return QByteArray(buffer.data());
    }
};

}  // namespace

TEST_F(CellEditing, TheSamePageAgainIsNotRefilled) {
    user->SelectPage(kUsers, 3);
    const int rows = T().GetRowCount();
    // Asking for the page on display gives FALSE and leaves the rows alone.
    EXPECT_FALSE(editor->ShowItemPage(kUsers, 3, FALSE));
    EXPECT_EQ(T().GetRowCount(), rows);
    // The last two calls only probe: they tell whether a page may be shown, without leaving the
    // present one.
    EXPECT_FALSE(editor->ShowItemPage(6, 11, TRUE));  // "Zone link"
    EXPECT_TRUE(editor->ShowItemPage(0, 9, TRUE));    // "Access Tag"
}

TEST_F(CellEditing, AreaAssignmentShowsOneBitFromEitherSide) {
    // One word per area with one bit per user: area 2 is the second word, 4 bytes on, and user 7
    // is bit 6.
    SetImageWord(8700 + 4, 1u << 6);  // user 7 in area 2
    user->SelectPage(kUsers, 3);
    EXPECT_EQ(T().GetRowCount(), 4);
    EXPECT_EQ(T().GetColumnCount(), 32);
    EXPECT_EQ(T().GetRowHeading(1), QByteArray("User is assigned to area 2"));
    BYTE on = 0;
    T().GetCellValue(1, 6, &on, 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(TipOf(1, 6), QByteArray("User 7 is assigned to area 2"));
    // Unticked by a click, stored at once.
    user->ClickCell(1, 6);
    // The click clears bit 6, the only one set, so the whole word becomes 0. The edit also marks
    // the configuration as modified and not yet sent.
    EXPECT_EQ(ImageWord(8700 + 4), 0u);
    EXPECT_EQ(ConfigModified, 1);
    EXPECT_EQ(editor->m_configSent, 0);
    // The second click sets the bit again, which the areas page below needs to find.
    user->ClickCell(1, 6);
    EXPECT_EQ(ImageWord(8700 + 4), 1u << 6);
    user->SelectPage(kAreas, 3);
    EXPECT_EQ(T().GetRowCount(), 32);
    EXPECT_EQ(T().GetColumnCount(), 4);
    // The same bit seen from the other page: rows and columns are exchanged, so cell (1, 6)
    // becomes (6, 1), and the tip reads the same.
    T().GetCellValue(6, 1, &on, 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(TipOf(6, 1), QByteArray("User 7 is assigned to area 2"));
}

TEST_F(CellEditing, ASingleColumnPageIsHeadedValueAndDescription) {
    // This page has one value per item, the case in which ShowItemPage replaces the column number
    // with a heading.
    user->SelectPage(kMisc, 1);
    EXPECT_EQ(T().GetColumnCount(), 1);
    EXPECT_EQ(T().DataList()->GetColumnHeading(0), QByteArray("  Value  "));
    EXPECT_EQ(T().RowHeaderList()->GetColumnHeading(0), QByteArray("Description"));
}

TEST_F(CellEditing, UserCodesRefuseDuplicatesAndShortCodesAndClearToNoCode) {
    // User 2's code is the second word, 4 bytes after user 1's.
    SetImageWord(8052 + 4, PackDigitString("4321", TRUE));
    const uint32_t first = ImageWord(8052);
    ASSERT_EQ(editor->m_shownSection, kUsers);
    user->TypeIntoCell(0, 0, QStringLiteral("4321"));  // user 2's code
    // A refused value keeps the in-place editor open and the image as it was. Escape then closes
    // it, so that the next typing starts from a closed editor.
    EXPECT_TRUE(T().IsEditing());
    EXPECT_EQ(ImageWord(8052), first) << std::hex << ImageWord(8052);
    QTest::keyClick(T().ActiveEditor(), Qt::Key_Escape);
    RunEditorEvents();
    user->TypeIntoCell(0, 0, QStringLiteral("2468"));
    EXPECT_FALSE(T().IsEditing());
    // Four digits fill the low half of the word and the unused digits above them are F, which is
    // also why a word of all F means no code.
    EXPECT_EQ(ImageWord(8052), 0xFFFF2468u);
    // Three digits while Limit_user_code_length is set.
    SetImageWord(8048, ImageWord(8048) | 1u);
    user->TypeIntoCell(1, 0, QStringLiteral("135"));
    EXPECT_TRUE(T().IsEditing());
    // User 2 still has 4321: the three typed digits were refused before anything was stored.
    EXPECT_EQ(ImageWord(8052 + 4), PackDigitString("4321", TRUE));
    QTest::keyClick(T().ActiveEditor(), Qt::Key_Escape);
    RunEditorEvents();
    // Delete, Yes: no code.
    boxes.Answer(IDYES);
    user->ClickCell(1, 0);
    user->Key(Qt::Key_Delete);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Do you wish to clear this value?"));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(ImageWord(8052 + 4), 0xFFFFFFFFu);
}

TEST_F(CellEditing, HiddenUserCodesAreGreyBlocksThatDeleteLeavesAlone) {
    // 0x40 is bit 6, the one SetCellStates tests to grey the user code cells.
    SetImageWord(8048, ImageWord(8048) | 0x40u);
    // Another page is shown in between because ShowItemPage does not refill the page on display,
    // and the bit takes effect only when the cells are made.
    ASSERT_TRUE(editor->ShowItemPage(kUsers, 1, FALSE));
    user->SelectPage(kUsers, 0);
    EXPECT_TRUE(T().IsCellDisabled(0, 0));
    // Only the user code item is hidden; the cell beside it belongs to another item and stays
    // enabled.
    EXPECT_FALSE(T().IsCellDisabled(0, 1));
    const uint32_t before = ImageWord(8052);
    user->ClickCell(0, 0);
    user->Key(Qt::Key_Delete);
    user->Key(Qt::Key_Return);
    EXPECT_FALSE(T().IsEditing());
    // Neither key opens an editor or a question on a disabled cell, so no answer is queued for
    // this test.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ImageWord(8052), before);
    SavePicture(editor.get(), QStringLiteral("configmode_hidden_codes"));
}

TEST_F(CellEditing, InstallerCodeAndRemotePasswordRefuseToBeCleared) {
    user->SelectPage(kMisc, 1);
    const int installer = user->RowOf(kItemNoInstallerCode);
    const uint32_t code = ImageWord(10644);
    // Even with Yes as the answer the code stays, and the editor is open afterwards, waiting for a
    // valid code.
    boxes.Answer(IDYES);
    user->ClickCell(installer, 0);
    user->Key(Qt::Key_Delete);
    EXPECT_EQ(ImageWord(10644), code);
    ASSERT_TRUE(T().IsEditing());
    QTest::keyClick(T().ActiveEditor(), Qt::Key_Escape);
    RunEditorEvents();
    user->SelectPage(kComm, 0);
    const int remote = user->RowOf(kItemNoRemoteAccessPassword);
    const uint32_t password = ImageWord(6424);
    // One password is too short and the other is all zeros; both must leave the stored word
    // unchanged.
    for (const char* typed : {"123", "00000000"}) {
        user->TypeIntoCell(remote, 0, QString::fromLatin1(typed));
        EXPECT_EQ(ImageWord(6424), password) << typed;
        // The refusal is judged by the image alone; the editor is closed only if it was left open,
        // so the next round starts clean.
        if (T().IsEditing())
            QTest::keyClick(T().ActiveEditor(), Qt::Key_Escape);
        RunEditorEvents();
    }
    user->TypeIntoCell(remote, 0, QStringLiteral("97531"));
    // Five digits leave three F digits in front: FFF and 97531.
    EXPECT_EQ(ImageWord(6424), 0xFFF97531u);
}

TEST_F(CellEditing, NumbersAreHeldToTheirLimits) {
    user->SelectPage(kComm, 6);
    struct Case {
        const char* typed;
        uint32_t stored;
    };
    for (const Case& c :
         {Case{"999", 1000}, Case{"2500", 1999}, Case{"0", 0}, Case{"1130", 1130}}) {
        user->TypeIntoCell(0, 4, QString::fromLatin1(c.typed));
        EXPECT_EQ(ImageWord(6780 + 16), c.stored) << c.typed;
        int shown = -1;
        // The cell must show the corrected number, not the one typed.
        T().GetCellValue(0, 4, &shown, sizeof shown);
        EXPECT_EQ(uint32_t(shown), c.stored) << c.typed;
    }
    EXPECT_EQ(TipOf(0, 4), QByteArray("Zone 5 alarm Contact ID code"));
    boxes.Answer(IDYES);
    user->ClickCell(0, 4);
    user->Key(Qt::Key_Delete);
    // Delete stores 0 too, the value that is let through below the minimum.
    EXPECT_EQ(ImageWord(6780 + 16), 0u);
}

TEST_F(CellEditing, DigitStringsKeepTheTypedDigits) {
    user->SelectPage(kComm, 3);
    const int pin = user->RowOf(251);
    user->TypeIntoCell(pin, 0, QStringLiteral("0012"));
    // The digits are stored as characters, so the leading zeros survive, which a number would
    // lose; the rest of the 8-byte field is filled with zeros.
    EXPECT_EQ(ImageBytes(6632, 8), QByteArray("0012\0\0\0\0", 8));
    EXPECT_EQ(T().GetCellText(pin, 0), QByteArray("0012"));
    boxes.Answer(IDYES);
    user->ClickCell(pin, 0);
    user->Key(Qt::Key_Delete);
    EXPECT_EQ(ImageBytes(6632, 8), QByteArray(8, '\0'));
}

TEST_F(CellEditing, GsmIpAndGsmCidExcludeEachOther) {
    // Starts with bit 15 set, the GSM CID option, so that ticking the other one has something to
    // clear.
    SetImageWord(8044, ImageWord(8044) | 1u << 15);
    user->SelectPage(kComm, 3);
    const int ip = user->RowOf(kItemNoGsmIpEnabled);
    ASSERT_EQ(user->RowOf(kItemNoGsmCidEnabled), ip + 1);
    user->ClickCell(ip, 0);
    // The shift brings bits 14 and 15 down to a value from 0 to 3: 1 is GSM IP alone and 2 is GSM
    // CID alone.
    EXPECT_EQ(ImageWord(8044) >> 14 & 3u, 1u);
    BYTE cid = 1;
    T().GetCellValue(ip + 1, 0, &cid, 1);
    // The partner's cell must change along with the image, since the page is not filled again
    // after the click.
    EXPECT_EQ(cid, 0);
    user->ClickCell(ip + 1, 0);
    EXPECT_EQ(ImageWord(8044) >> 14 & 3u, 2u);
}

TEST_F(CellEditing, SiaCodesAreStoredSecondLetterFirst) {
    // Stored as A then B, the field reads BA in the cell. The second field holds one letter only,
    // which is shown as empty.
    std::memcpy(paneldata::CurrentCfg + 7176, "AB\0\0", 4);
    std::memcpy(paneldata::CurrentCfg + 7180, "C\0\0\0", 4);
    user->SelectPage(kComm, 7);
    EXPECT_EQ(T().GetCellText(0, 0), QByteArray("BA"));
    EXPECT_EQ(T().GetCellText(0, 1), QByteArray());
    // Column 2 is the third 4-byte field, at 7176 + 8 = 7184. The typed ab is upper-cased and
    // stored as B, A and a zero.
    user->TypeIntoCell(0, 2, QStringLiteral("ab"));
    EXPECT_EQ(ImageBytes(7184, 3), QByteArray("BA\0", 3));
    EXPECT_EQ(T().GetCellText(0, 2), QByteArray("AB"));
    user->TypeIntoCell(0, 2, QStringLiteral("a1"));
    // A digit is not a valid letter, so the field is zeroed and does not keep the earlier AB,
    // while the editor stays open for another try.
    EXPECT_EQ(ImageBytes(7184, 3), QByteArray(3, '\0'));
    EXPECT_TRUE(T().IsEditing());
    EXPECT_EQ(T().GetCellText(0, 2), QByteArray());
}

TEST_F(CellEditing, PhoneNumbersKeepTheDiallersCharacters) {
    SetImageWord(452, 4);  // channel 1: Contact ID PSTN
    user->SelectPage(kChannels, 1);
    const int phone = user->RowOf(kItemNoChannelPhone);
    user->TypeIntoCell(phone, 0, QStringLiteral("+44 (0)20-7946x0"));
    // Only the x is dropped; plus, space, brackets and hyphen stay. The 15 characters left are
    // followed by zeros.
    EXPECT_EQ(ImageBytes(5732, 17), QByteArray("+44 (0)20-79460\0\0", 17));
    user->SelectPage(kComm, 4);
    const int ip = user->RowOf(257);
    user->TypeIntoCell(ip, 0, QStringLiteral("300.1.1.255"));
    // The first part is cut from 300 to 255 and the last from 255 to 254, because the last part
    // has the lower limit.
    EXPECT_EQ(ImageBytes(6707, 12), QByteArray("255.1.1.254\0", 12));
}

TEST_F(CellEditing, BackupTicksMoveAndARefusedOneLeavesTheRow) {
    // All channels start with a type that no pairing rule locks, and with neither active bits nor
    // back-ups, so the locks seen below come from the steps of the test.
    for (int c = 0; c < 8; ++c) SetImageWord(452 + 4 * c, 32);  // SMS
    SetImageWord(452 + 4, 2);                                   // channel 2: GPRS
    SetImageWord(452 + 12, 0);                                  // channel 4: no type
    SetImageWord(5728, 0);
    for (int k = 0; k < 8; ++k) SetImageWord(6132 + 4 * k, 0);
    user->SelectPage(kChannels, 1);
    const int block = user->RowOf(kItemNoChannelBackup);
    // Row and column both stand for channel 1, and a channel cannot be its own back-up.
    EXPECT_TRUE(T().IsCellReadOnly(block, 0));
    EXPECT_EQ(TipOf(block, 1), QByteArray("Ch 2 (GPRS) is back-up for ch 1 (SMS)"));
    user->ClickCell(block, 1);
    EXPECT_EQ(ImageWord(6132), 1u << 1);
    user->ClickCell(block, 2);
    // A channel has one back-up at most: ticking channel 3 replaces bit 1 by bit 2, and the old
    // tick must vanish from the row too.
    EXPECT_EQ(ImageWord(6132), 1u << 2);
    BYTE on = 1;
    T().GetCellValue(block, 1, &on, 1);
    EXPECT_EQ(on, 0);
    // Channel 4 has no type: the tick is refused and the row keeps its back-up.
    user->ClickCell(block, 3);
    EXPECT_EQ(ImageWord(6132), 1u << 2);
    T().GetCellValue(block, 2, &on, 1);
    EXPECT_EQ(on, 1);
    T().GetCellValue(block, 3, &on, 1);
    EXPECT_EQ(on, 0);
    // Channel 3 made active: its back-up column is cleared and locked.
    const int active = user->RowOf(kItemNoChannelActive);
    user->ClickCell(active, 2);
    // Channel 3 is bit 2, hence 4. Being active, it can no longer back up channel 1, so that word
    // drops to 0.
    EXPECT_EQ(ImageWord(5728), 4u);
    EXPECT_EQ(ImageWord(6132), 0u);
    EXPECT_TRUE(T().IsCellReadOnly(block, 2));
    user->ClickCell(active, 2);
    // With channel 3 inactive again its column opens up, except in its own row, where row and
    // column are the same channel.
    EXPECT_FALSE(T().IsCellReadOnly(block + 1, 2));
    EXPECT_TRUE(T().IsCellReadOnly(block + 2, 2));
}

TEST_F(CellEditing, HolidaysTimesAndWeekdays) {
    SetImageWord(5600, 0xFFFFFFFFu);
    // The bytes are century 20, year 12, month 12 and day 24. The year 2012 lies before the
    // accepted 2013, so the cell is empty like the one for all F; 0x1A in the next word is 26 and
    // gives 2026.
    SetImageWord(5604, 0x140C0C18u);  // 2012
    SetImageWord(5608, 0x141A0C18u);
    // Hour 24 does not exist on a clock, so the cell shows the empty time.
    SetImageWord(10512, 0x00180000u);  // 24:00
    user->SelectPage(kTimeZones, 0);
    const int holidays = user->RowOf(kItemNoHoliday);
    CTime t = 0;
    for (int k = 0; k < 2; ++k) {
        T().GetCellValue(holidays + k, 0, &t, sizeof t);
        EXPECT_EQ(t, EmptyCellTime()) << k;
    }
    T().GetCellValue(holidays + 2, 0, &t, sizeof t);
    EXPECT_EQ(CTimeToDateTime(t).date(), QDate(2026, 12, 24));
    EXPECT_EQ(TipOf(holidays + 2, 0), QByteArray("Holiday #3"));
    T().GetCellValue(0, 0, &t, sizeof t);
    EXPECT_EQ(t, EmptyCellTime());
    // Delete on a holiday: Yes stores no date; No keeps it.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    user->ClickCell(holidays + 2, 0);
    user->Key(Qt::Key_Delete);
    EXPECT_EQ(ImageWord(5608), 0x141A0C18u);
    // The second Delete goes to the focused list without another click, so the question must hand
    // the focus back.
    EXPECT_TRUE(T().DataList()->hasFocus());
    user->Key(Qt::Key_Delete);
    EXPECT_EQ(ImageWord(5608), 0xFFFFFFFFu);
    const int days = user->RowOf(kItemNoTimeZoneDays);
    EXPECT_EQ(T().GetRowHeading(days + 1), QByteArray("Time zone day is Monday"));
    EXPECT_EQ(TipOf(days + 1, 2), QByteArray("Time zone 3 day is Monday"));
    const uint32_t before = ImageWord(5568 + 8);
    user->ClickCell(days + 1, 2);
    // Time zone 3 is the third word, 8 bytes on, and Monday is bit 1. The comparison by exclusive
    // or holds whichever way the bit stood before.
    EXPECT_EQ(ImageWord(5568 + 8), before ^ 2u);
}

TEST_F(CellEditing, DeleteLeavesCheckBoxesButtonsAndThePanelClockAlone) {
    // User 2's pendant learnt and ticked "can disarm at alarm only": a cleared cell or device
    // would show in the image or the pendant list.
    uint8_t* pendant2 = paneldata::STAT + paneldata::stat::PendantIDsList + 3;
    pendant2[0] = 0x12;
    pendant2[1] = 0x34;
    pendant2[2] = 0x56;
    SetImageWord(748, 1u << 1);
    // Returns a copy of the image, so the snapshot taken before the keys does not change with it.
    const auto image = [] {
        return std::vector<uint8_t>(paneldata::CurrentCfg,
                                    paneldata::CurrentCfg + paneldata::kCfgSize);
    };
    const auto deviceLists = [] {
        namespace st = paneldata::stat;
        // Copies everything from the start of the first list to the end of the last as one block,
        // so a change in whatever lies between them is noticed as well.
        return std::vector<uint8_t>(
            paneldata::STAT + st::RadioZonesConfig,
            paneldata::STAT + st::RadioOutputsConfig + st::RadioOutputsConfig_Size);
    };
    const std::vector<uint8_t> imageBefore = image(), listsBefore = deviceLists();
    user->SelectPage(kUsers, 8);
    // The learn and delete buttons are chosen with the keyboard: a click would press them.
    for (int row : {0, user->RowOf(29), user->RowOf(30)}) {
        T().SelectCell(row, 1);
        user->Key(Qt::Key_Delete);
    }
    user->SelectPage(kClock, 0);
    // The clock cell shows the PC's time and has no stored value to clear, so Delete must do
    // nothing here.
    user->ClickCell(0, 0);
    user->Key(Qt::Key_Delete);
    // Nothing may even be asked; the untouched change flags further down show that no edit was
    // recorded either.
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(FirstChange(image(), imageBefore), -1) << "configuration image";
    EXPECT_EQ(FirstChange(deviceLists(), listsBefore), -1) << "device lists";
    for (int k = 0; k < kDeviceListCount; ++k) EXPECT_EQ(DeviceListChanged[k], 0) << k;
    EXPECT_EQ(ConfigModified, 0);
}

TEST_F(CellEditing, ThePanelClockShowsThePcsTime) {
    // The lower bound is a minute early, so a time without its seconds would still pass; the upper
    // bound allows one second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    user->SelectPage(kClock, 0);
    CTime t = 0;
    T().GetCellValue(0, 0, &t, sizeof t);
    EXPECT_GE(CTimeToDateTime(t), before);
    EXPECT_LE(CTimeToDateTime(t), QDateTime::currentDateTime().addSecs(1));
}

TEST_F(CellEditing, ALearnedPendantNamesItsIdOnItsButton) {
    uint8_t* ids = paneldata::STAT + 2604;
    // Fills 32 entries of 3 bytes with 0xFF, so that only the second one, written next, holds a
    // pendant.
    std::memset(ids, 0xFF, 96);
    ids[3] = 0x12;
    ids[4] = 0x34;
    ids[5] = 0x56;
    user->SelectPage(kUsers, 8);
    // The first byte is the lowest: 0x563412 is 5649426 in decimal. The first pendant is still all
    // 0xFF, and its button has no caption.
    EXPECT_EQ(T().GetCellText(0, 1), QByteArray("5649426"));
    EXPECT_EQ(T().GetCellText(0, 0), QByteArray());
}

// A row heading is only what the row shows; the tip names the element of the row itself, also
// where its heading is worded without the number or with another one.
TEST_F(CellEditing, ACellTipTakesTheRowsNumberFromTheRowNotItsHeading) {
    const struct {
        int section, page, row, col;
        const char* heading;
        const char* picture;
    } cases[] = {
        {kUsers, 3, 1, 6, "Area assignment", "configmode_cell_tip_heading_unnumbered"},
        {kAreas, 3, 6, 1, "User 9 is assigned to area", "configmode_cell_tip_heading_renumbered"}};
    CExtToolTipCtrl& tip = T().DataList()->m_tip;
    for (const auto& c : cases) {
        user->SelectPage(c.section, c.page);
        ASSERT_TRUE(T().SetRowHeading(c.row, c.heading));
        // Hides a tip left from the case before, which would otherwise satisfy the wait below at
        // once.
        tip.RelayHide();
        user->HoverCell(c.row, c.col);
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 3000)) << c.heading;
        EXPECT_EQ(tip.RequestedText().toStdString(), "User 7 is assigned to area 2") << c.heading;
        SavePicture(&tip, QString::fromLatin1(c.picture) + QStringLiteral("_tip"));
        SavePicture(editor.get(), QString::fromLatin1(c.picture));
    }
}

TEST_F(CellEditing, ATipLongerThanTheBufferIsCut) {
    user->SelectPage(kComm, 6);
    user->HoverCell(0, 4);
    std::array<char, 8> buffer;
    // Filled with a visible character, so that a write past the stated size would show.
    buffer.fill('x');
    // A size of 5 leaves room for four characters and the closing zero: "Zone". Byte 5, the first
    // one outside, must still be x.
    ASSERT_EQ(editor->OnCellToolTip(5, reinterpret_cast<LPARAM>(buffer.data())), 1);
    EXPECT_STREQ(buffer.data(), "Zone");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(T().DataList()->m_tip.m_tipText, QByteArray("Zone"));
}

TEST_F(CellEditing, TheCellTipShowsAsTheMouseRests) {
    user->SelectPage(kUsers, 3);
    user->HoverCell(1, 6);
    CExtToolTipCtrl& tip = T().DataList()->m_tip;
    // The tip comes up only after the mouse has rested a while, so the test waits for it, up to
    // three seconds, and does not check at once.
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }, 3000));
    EXPECT_EQ(tip.RequestedText(), QByteArray("User 7 is assigned to area 2"));
    SavePicture(&tip, QStringLiteral("configmode_cell_tip"));
    SavePicture(editor.get(), QStringLiteral("configmode_area_assignment"));
}
