// Storing a committed cell of the parameter table into the program's configuration image:
// the value parsed and checked by the item's kind, written at the item's element, the item's
// hooks run, and the configuration marked as changed and not sent.

#include <QDate>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/configstore.h"
#include "orvanta/config/itemcells.h"
#include "orvanta/controls/filterphonechars.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/uiservices.h"
#include "paneldata/structures.h"

namespace {

// Byte offsets into the configuration image, whose words are 4 bytes: the code of user 5 is at
// 8052 + 20 = 8072. The duplicate and duress checks read the codes through these offsets while
// StoreCode writes through the item's offset, so both must name the same places.
constexpr uint32_t kOptionWord0 = 8044;
constexpr uint32_t kOptionWord1 = 8048;
constexpr int kLimitUserCodeBit = 0;
constexpr int kGsmIpBit = 14;
constexpr int kGsmCidBit = 15;
constexpr uint32_t kDuressDigit = 10648;
constexpr uint32_t kInstallerCode = 10644;
constexpr uint32_t kTimeZonePasswords = 10576;
constexpr uint32_t kUserCodes = 8052;
constexpr uint32_t kChannelTypes = 452;
constexpr uint32_t kBackupWords = 6132;
constexpr uint32_t kAccounts = 6176;
constexpr uint32_t kPanelClock = 4388;
constexpr int kChannels = 8;
constexpr int kUsers = 32;
constexpr uint32_t kTypeTcpIp = 1, kTypeGprs = 2;

bool Bit(uint32_t offset, int bit) {
    return (CfgWord(offset) >> bit & 1u) != 0;
}

// Reads, changes and writes back the whole word, so the other 31 options in it keep their values.
void PutBit(uint32_t offset, int bit, bool on) {
    const uint32_t word = CfgWord(offset);
    SetCfgWord(offset, on ? word | 1u << bit : word & ~(1u << bit));
}

ItemCellSettings SettingsOf(const CFG_ITEM* item) {
    return GetItemCellSettings(item, CellMeasures());
}

// The hook's answer is dropped here, unlike in StoreBits, StoreBackup and StoreChoice, which act
// on it.
void CallHook(const CFG_ITEM* item, int argument) {
    if (ConfigItemHook hook = GetItemHook(item, CFG_ATTR_HOOK))
        hook(argument);
}

// The first digit of a stored code, or -1 for no code.
int FirstDigit(uint32_t code) {
    // No digit equals -1, so an empty code cannot clash with a duress digit.
    const QByteArray digits = CodeDigits(code);
    return digits.isEmpty() ? -1 : digits[0] - '0';
}

// The place numbered except is skipped: it is the code being edited, whose old value is still
// stored and must not count as a duplicate. With -1 every place is compared.
bool AnyCodeEquals(uint32_t base, int count, uint32_t value, int except) {
    for (int k = 0; k < count; ++k)
        if (k != except && CfgWord(base + 4u * uint32_t(k)) == value)
            return true;
    return false;
}

// User codes, time zone passwords and the installer code must differ from one another across all
// three groups. A code is compared with its own list except at its own index. Other code items
// have no such rule and answer false.
bool IsDuplicateCode(const CFG_ITEM* item, uint32_t v, int index) {
    const uint32_t installer = CfgWord(kInstallerCode);
    if (IsItemNumber(item, kItemNoUserCode))
        return v == installer || AnyCodeEquals(kTimeZonePasswords, kChannels, v, -1) ||
               AnyCodeEquals(kUserCodes, kUsers, v, index);
    if (IsItemNumber(item, kItemNoInstallerCode))
        return AnyCodeEquals(kUserCodes, kUsers, v, -1) ||
               AnyCodeEquals(kTimeZonePasswords, kChannels, v, -1);
    if (IsItemNumber(item, kItemNoTimeZonePassword))
        return v == installer || AnyCodeEquals(kUserCodes, kUsers, v, -1) ||
               AnyCodeEquals(kTimeZonePasswords, kChannels, v, index);
    return false;
}

bool IsUserOrTimeZoneCode(const CFG_ITEM* item) {
    return IsItemNumber(item, kItemNoUserCode) || IsItemNumber(item, kItemNoTimeZonePassword);
}

}  // namespace

void CConfigModeDlg::OnCellChanged(const NMHDR* notify, LRESULT* result) {
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NMSMARTCELL*>(notify);
    if (!nm || nm->row < 0 || nm->col < 0)
        return;
    const auto* item = static_cast<const CFG_ITEM*>(m_table.GetCellData(nm->row, nm->col));
    // Set before the store functions run their hooks, so a hook that reads it finds the item of
    // the committed cell. A cell without an item sets it to null.
    CurrentConfigItem = item;
    if (!item)
        return;
    const int row = nm->row, col = nm->col;
    bool commonEnd = true;
    // A store function that returns a bool decides whether the common end below runs. False leaves
    // out the after-store hook and the change marks; the functions without a result always go on
    // to them.
    switch (item->kind) {
        case kItemBits:
        case kItemOption:
            commonEnd = StoreBits(item, row, col);
            break;
        case kItemChoice:
            commonEnd = StoreChoice(item, row, col);
            break;
        case kItemCode:
            commonEnd = StoreCode(item, row, col);
            break;
        case kItemIpAddress:
            StoreIpAddress(item, row, col);
            break;
        case kItemDigitText:
            StoreDigitText(item, row, col);
            break;
        case kItemText:
        case kItemNames:
        case kItemText8:
        case kItemPhones:
        case kItemAddress:
        case kItemSiaCode:
            commonEnd = StoreText(item, row, col);
            break;
        case kItemNumber:
        case kItemSigned:
        case kItemNumber13:
        case kItemSeconds:
        case kItemMinutes:
        case kItemTestPeriod:
        case kItemDelinquency:
        case kItemContactId:
            commonEnd = StoreNumber(item, row, col);
            break;
        case kItemAccount:
            commonEnd = StoreAccount(item, row, col);
            break;
        case kItemDateTime:
            StoreDateTime(row, col);
            break;
        case kItemWeekdays:
        case kItemTime:
        case kItemDate:
            StoreTimeOrDate(item, row, col);
            break;
        default:
            // Buttons and information rows store nothing. A button's action marks what it
            // changes itself: a dialog it opens may yet be left without OK.
            return;
    }
    if (!commonEnd)
        return;
    if (ConfigItemHook after = GetItemHook(item, CFG_ATTR_AFTER_STORE))
        after(1);
    ConfigModified = 1;
    m_configSent = 0;
}

void CConfigModeDlg::ReopenEditor(int row, int col) {
    // BeginEdit is not told which cell to open, so the cell has to be selected first.
    m_table.SelectCell(row, col);
    m_table.BeginEdit(nullptr, nullptr);
}

bool CConfigModeDlg::StoreBits(const CFG_ITEM* item, int row, int col) {
    const ItemCellSettings s = SettingsOf(item);
    // The row data holds the row's index within the item, which differs from the table row when
    // the item does not start at the top.
    const int j = int(m_table.GetRowData(row));
    BYTE ticked = 0;
    m_table.GetCellValue(row, col, &ticked, 1);
    if (IsItemNumber(item, kItemNoChannelBackup)) {
        // A channel cannot back up itself: a tick on the diagonal is taken off again and nothing
        // is stored.
        if (j == col) {
            const BYTE off = 0;
            m_table.SetCellValue(row, col, SCK_CHECK, &off);
            return false;
        }
        StoreBackup(item, row, col, j);
        return true;
    }
    const BitAddress at = ItemBitAddress(item, s, j, col);
    PutBit(at.offset, at.bit, ticked != 0);
    if (ConfigItemHook hook = GetItemHook(item, CFG_ATTR_HOOK); hook && hook(col) == 0) {
        ticked = ticked ? 0 : 1;
        m_table.SetCellValue(row, col, SCK_CHECK, &ticked);
    }
    // Works with the tick as the hook left it, so this has to come after the hook.
    if (IsItemNumber(item, kItemNoChannelActive))
        LockBackupColumn(row, col, ticked != 0);
    // These two options exclude each other: ticking one clears the stored bit of the other and its
    // check box. The code relies on the second option's row lying directly below the first's.
    // Taking a tick off leaves the other option alone.
    if (IsItemNumber(item, kItemNoGsmIpEnabled) && ticked) {
        PutBit(kOptionWord0, kGsmCidBit, false);
        const BYTE off = 0;
        if (m_table.GetCell(row + 1, col))
            m_table.SetCellValue(row + 1, col, SCK_CHECK, &off);
    } else if (IsItemNumber(item, kItemNoGsmCidEnabled) && ticked) {
        PutBit(kOptionWord0, kGsmIpBit, false);
        const BYTE off = 0;
        if (row > 0 && m_table.GetCell(row - 1, col))
            m_table.SetCellValue(row - 1, col, SCK_CHECK, &off);
    }
    return true;
}

// A back-up tick moves the row's one back-up to the clicked channel, or removes it. A channel
// the back-up check refuses leaves the row as it was, stored and shown.
void CConfigModeDlg::StoreBackup(const CFG_ITEM* item, int row, int col, int j) {
    const ItemCellSettings s = SettingsOf(item);
    const uint32_t offset = uint32_t(item->offset) + 4u * uint32_t(j);
    const uint32_t before = CfgWord(offset);
    const auto showRow = [&](uint32_t word) {
        for (int u = 0; u < s.b; ++u) {
            const BYTE on = (word >> u & 1u) ? 1 : 0;
            if (m_table.GetCell(row, u))
                m_table.SetCellValue(row, u, SCK_CHECK, &on);
        }
    };
    // Flips the clicked bit and drops all others, so at most one back-up remains. With channel 2
    // stored (0x04), a click on column 5 gives 0x20, and a click on column 2 gives 0.
    const uint32_t after = (before ^ (1u << col)) & (1u << col);
    // Stored before the hook is asked, so the hook judges the new state; the old word is kept for
    // putting back.
    SetCfgWord(offset, after);
    showRow(after);
    if (ConfigItemHook hook = GetItemHook(item, CFG_ATTR_HOOK); hook && hook(col) == 0) {
        SetCfgWord(offset, before);
        showRow(before);
    }
}

// Brings the back-up cells of a channel into line with its active state. The back-up rows are
// looked for below the clicked row in the same column, and a page without them is left as it is.
void CConfigModeDlg::LockBackupColumn(int row, int col, bool active) {
    int block = -1;
    for (int r = row + 1; r < m_table.GetRowCount(); ++r)
        if (IsItemNumber(static_cast<const CFG_ITEM*>(m_table.GetCellData(r, col)),
                         kItemNoChannelBackup)) {
            block = r;
            break;
        }
    if (block < 0)
        return;
    for (int k = 0; k < kChannels; ++k) {
        const int r = block + k;
        if (!m_table.GetCell(r, col))
            continue;
        // An active channel cannot serve as a back-up, so its column is cleared and locked in all
        // rows. Activating channel 3 clears bit 3 in the words from 6132 to 6160. Deactivating it
        // unlocks the column except row 3, its own, and does not bring the cleared ticks back.
        if (active || k == col) {
            PutBit(kBackupWords + 4u * uint32_t(k), col, false);
            const BYTE off = 0;
            m_table.SetCellValue(r, col, SCK_CHECK, &off);
            m_table.SetCellReadOnly(r, col, TRUE);
        } else {
            m_table.SetCellReadOnly(r, col, FALSE);
        }
        m_table.RedrawCell(r, col);
    }
}

bool CConfigModeDlg::StoreChoice(const CFG_ITEM* item, int row, int col) {
    (void)row;
    // Asked before anything is stored, and only an answer of 1 accepts; the hooks of StoreBits and
    // StoreBackup refuse with 0 instead.
    if (ConfigItemHook hook = GetItemHook(item, CFG_ATTR_HOOK); hook && hook(col) != 1) {
        // Refused: every radio cell of the column shows its item's stored choice again.
        for (int r = 0; r < m_table.GetRowCount(); ++r) {
            const auto* other = static_cast<const CFG_ITEM*>(m_table.GetCellData(r, col));
            const CSmartCell* cell = m_table.GetCell(r, col);
            if (!other || !cell || cell->GetKind() != SCK_RADIO || other->b >= 32)
                continue;
            // A choice is stored as a word with a single bit set: the item with b = 2 stores 4 and
            // shows as chosen only when the word is exactly 4.
            const BYTE on =
                CfgWord(uint32_t(other->offset) + 4u * uint32_t(col)) == 1u << other->b ? 1 : 0;
            m_table.SetCellValue(r, col, SCK_RADIO, &on);
            m_table.RedrawCell(r, col);
        }
        return true;
    }
    // A shift by 32 or more is undefined for a 32-bit word, so such an item stores nothing.
    if (item->b < 32)
        SetCfgWord(uint32_t(item->offset) + 4u * uint32_t(col), 1u << item->b);
    return true;
}

bool CConfigModeDlg::StoreCode(const CFG_ITEM* item, int row, int col) {
    const bool transposed = IsTransposedPage();
    // On a transposed page the users run down the rows, so the row picks the user code. Other code
    // items are still picked by column.
    const int index = IsItemNumber(item, kItemNoUserCode) && transposed ? row : col;
    const uint32_t offset = uint32_t(item->offset) + 4u * uint32_t(index);
    int cellValue = 0;
    m_table.GetCellValue(row, col, &cellValue, sizeof cellValue);
    const QByteArray digits = CodeDigits(uint32_t(cellValue));
    const qsizetype n = digits.size();
    const uint32_t v = PackDigitString(digits.constData(), TRUE);
    const uint32_t duress = CfgWord(kDuressDigit);
    // Refused are a code of 1 to 3 digits while the limit option is set, a user or time zone code
    // that begins with the duress digit (5123 when the digit is 5), an emptied installer code, and
    // a remote access password that packs to 0. A stored duress digit of 0 switches that test off.
    bool rejected = (Bit(kOptionWord1, kLimitUserCodeBit) && n >= 1 && n <= 3) ||
                    (duress != 0 && n > 0 && uint32_t(digits[0] - '0') == duress &&
                     IsUserOrTimeZoneCode(item)) ||
                    (v == 0xFFFFFFFFu && IsItemNumber(item, kItemNoInstallerCode)) ||
                    (v == 0 && IsItemNumber(item, kItemNoRemoteAccessPassword));
    const int stored = int(CfgWord(offset));
    if (!rejected && (v == 0xFFFFFFFFu || IsItemNumber(item, kItemNoRemoteAccessPassword))) {
        // No duplicate check: an emptied code, or the remote access password.
        if (n < 4 && !IsUserOrTimeZoneCode(item)) {
            m_table.SetCellValue(row, col, SCK_CODE, &stored);
            return false;
        }
    } else if (!rejected) {
        rejected = IsDuplicateCode(item, v, index);
    }
    if (rejected) {
        // The stored code goes back into the cell before the editor opens, so leaving the editor
        // cannot keep the refused one on show.
        m_table.SetCellValue(row, col, SCK_CODE, &stored);
        ReopenEditor(row, col);
        return false;
    }
    SetCfgWord(offset, v);
    CallHook(item, 1);
    return true;
}

void CConfigModeDlg::StoreIpAddress(const CFG_ITEM* item, int row, int col) {
    QByteArray text = m_table.GetCellText(row, col);
    text.replace("|", "");
    text = NormalizeIpAddress(text);
    // The item has one 16-byte field, so neither row nor column enters the offset.
    SetCfgText(item->offset, 16, text.left(16));
    m_table.SetCellText(row, col, text);
    CallHook(item, 1);
}

// Digit strings (PIN, USSD) are kept as the digits typed: leading zeros stay and an emptied
// cell stores an empty field.
void CConfigModeDlg::StoreDigitText(const CFG_ITEM* item, int row, int col) {
    QByteArray text;
    // Typing "12-34 5" keeps "12345".
    for (char c : m_table.GetCellText(row, col))
        if (c >= '0' && c <= '9')
            text += c;
    const int length = ItemTextLength(item);
    text = text.left(length);
    // Each column has its own field of length bytes: with a length of 16, column 2 starts 32 bytes
    // after the item's offset.
    SetCfgText(uint32_t(item->offset) + uint32_t(col * length), length, text);
    m_table.SetCellText(row, col, text);
    CallHook(item, 1);
}

bool CConfigModeDlg::StoreText(const CFG_ITEM* item, int row, int col) {
    const int index = IsTransposedPage() ? row : col;
    const int length = ItemTextLength(item);
    QByteArray text = m_table.GetCellText(row, col);
    text.replace("|", "");
    // The text of a channel's phone item is filtered only while the channel's type is neither of
    // the two network types; for those it is kept as typed. The test of index comes first and
    // keeps the read within the eight channel types.
    const bool phone = item->kind == kItemPhones ||
                       (IsItemNumber(item, kItemNoChannelPhone) && index < kChannels &&
                        CfgWord(kChannelTypes + 4u * uint32_t(index)) != kTypeTcpIp &&
                        CfgWord(kChannelTypes + 4u * uint32_t(index)) != kTypeGprs);
    if (phone) {
        QString typed = QString::fromLatin1(text);
        FilterPhoneChars(typed);
        text = typed.toLatin1();
    }
    if (item->kind == kItemSiaCode) {
        uint8_t bytes[3];
        const bool accepted = EncodeSiaCode(text, bytes);
        const uint32_t at = uint32_t(item->offset) + 4u * uint32_t(index);
        const QByteArray field = CfgField(at, 4);
        // The encoded code fills three bytes of a 4-byte element. The fourth is read back from the
        // image and written again, so it keeps its value.
        SetCfgText(at, 4, QByteArray(reinterpret_cast<const char*>(bytes), 3) + field.right(1));
        if (!accepted) {
            m_table.SetCellText(row, col, QByteArray());
            ReopenEditor(row, col);
            return false;
        }
        text = text.toUpper();
        // Shows the code in capitals and no more than its first two characters.
        m_table.SetCellText(row, col, text.isEmpty() ? text : text.left(2));
    } else {
        // Cut before both uses, so the cell shows what the field holds.
        text = text.left(length);
        SetCfgText(uint32_t(item->offset) + uint32_t(length * index), length, text);
        m_table.SetCellText(row, col, text);
    }
    CallHook(item, 1);
    return true;
}

bool CConfigModeDlg::StoreNumber(const CFG_ITEM* item, int row, int col) {
    int v = 0;
    m_table.GetCellValue(row, col, &v, sizeof v);
    // The counterpart of the duress test in StoreCode: a digit that already begins a user code or
    // time zone password is refused. With a user code 5123, typing 5 sets the cell to 0 and opens
    // it again while the stored digit stays. 0 needs no check, as it means no duress digit.
    if (IsItemNumber(item, kItemNoDuressDigit) && v != 0) {
        for (uint32_t base : {kTimeZonePasswords, kUserCodes}) {
            const int count = base == kUserCodes ? kUsers : kChannels;
            for (int k = 0; k < count; ++k) {
                if (FirstDigit(CfgWord(base + 4u * uint32_t(k))) == v) {
                    const int zero = 0;
                    m_table.SetCellValue(row, col, SCK_DECIMAL, &zero);
                    ReopenEditor(row, col);
                    return false;
                }
            }
        }
    }
    // The value is brought into the item's range first and then both stored and shown, so an entry
    // out of range turns visibly into the one kept.
    v = ClampItemNumber(item, v);
    const ItemCellSettings s = SettingsOf(item);
    SetCfgWord(ElementWordOffset(item, s, int(m_table.GetRowData(row)), col), uint32_t(v));
    m_table.SetCellValue(row, col, SCK_DECIMAL, &v);
    CallHook(item, col);
    return true;
}

bool CConfigModeDlg::StoreAccount(const CFG_ITEM* item, int row, int col) {
    int v = 0;
    m_table.GetCellValue(row, col, &v, sizeof v);
    QByteArray hex = QByteArray::number(uint32_t(v), 16).toUpper();
    // The digit A is not accepted in an account number. 12A4 is shown again as 124 for the user to
    // confirm or correct, with nothing stored yet; an entry of A alone becomes 0.
    if (hex.contains('A')) {
        hex.replace("A", "");
        const int shown = int(hex.isEmpty() ? 0u : hex.toUInt(nullptr, 16));
        m_table.SetCellValue(row, col, SCK_HEX, &shown);
        ReopenEditor(row, col);
    } else {
        const int j = int(m_table.GetRowData(row));
        const bool swapped = item->swap;
        // A swapped table has the areas as columns and the channels as rows; the place in the
        // image is the same either way.
        const int area = swapped ? col : j, channel = swapped ? j : col;
        m_table.SetCellValue(row, col, SCK_HEX, &v);
        // An area takes 32 bytes, one word for each of 8 channels: area 2, channel 3 is at 6176 +
        // 64 + 12 = 6252.
        SetCfgWord(kAccounts + 32u * uint32_t(area) + 4u * uint32_t(channel), uint32_t(v));
    }
    CallHook(item, col);
    return true;
}

void CConfigModeDlg::StoreDateTime(int row, int col) {
    CTime time = 0;
    m_table.GetCellValue(row, col, &time, sizeof time);
    const QDateTime dt = CTimeToDateTime(time);
    const QDate d = dt.date();
    // The year is split into century and year, 2024 into 20 and 24. Qt counts Monday as 1 to
    // Sunday as 7; the last byte counts Sunday as 1, Monday as 2 and Saturday as 7.
    const BYTE date[5] = {BYTE(d.year() / 100), BYTE(d.year() % 100), BYTE(d.month()),
                          BYTE(d.day()), BYTE(d.dayOfWeek() % 7 + 1)};
    const BYTE clock[3] = {BYTE(dt.time().hour()), BYTE(dt.time().minute()),
                           BYTE(dt.time().second())};
    DWORD packed[2];
    PackDateTimeBcd(date, clock, packed);
    SetCfgWord(kPanelClock, packed[0]);
    SetCfgWord(kPanelClock + 4, packed[1]);
    // The clock does not wait for the whole configuration to be sent: its two words go out at once
    // as one field of 8 bytes.
    SendPanelField(0, paneldata::kCFG, WORD(kPanelClock), 8, 0);
}

void CConfigModeDlg::StoreTimeOrDate(const CFG_ITEM* item, int row, int col) {
    if (item->kind == kItemWeekdays) {
        BYTE ticked = 0;
        m_table.GetCellValue(row, col, &ticked, 1);
        // The column picks the word and the row data the day's bit; the remainder by 32 keeps the
        // shift within the word.
        PutBit(uint32_t(item->offset) + 4u * uint32_t(col), int(m_table.GetRowData(row)) % 32,
               ticked != 0);
        CallHook(item, col);
        return;
    }
    CTime time = 0;
    m_table.GetCellValue(row, col, &time, sizeof time);
    if (item->kind == kItemTime) {
        const uint32_t word = CellToStoredTime(time);
        SetCfgWord(uint32_t(item->offset) + 4u * uint32_t(col), word);
        // The cell is filled from the stored word and not from the typed time, so it shows what
        // the stored form can hold. Dates below are treated in the same way.
        const CTime shown = StoredTimeToCell(word);
        m_table.SetCell(row, col, SCK_TIME, "HH:mm", &shown);
    } else {
        const uint32_t word = CellToStoredDate(time);
        // Dates are laid out by the row data, while times and weekdays go by the column.
        SetCfgWord(uint32_t(item->offset) + 4u * uint32_t(m_table.GetRowData(row)), word);
        const CTime shown = StoredDateToCell(word);
        m_table.SetCell(row, col, SCK_DATE, "dd.MM.yyyy", &shown);
    }
    CallHook(item, col);
}
