/*
 * Works out how a configuration item appears in the parameter table and converts its values
 * between the stored words and what a cell shows. GetItemCellSettings comes first: the row count,
 * column count and swapped flag it returns are what the address and row heading functions work
 * from, so a cell's place and its heading agree only if both get the same settings. Dates and
 * times have converters in both directions, which share one early date as the mark of an unset
 * value. SIA codes, IP addresses, numbers and access codes are checked or put into form on their
 * way in or out. Nothing is kept between calls; only the headings depend on outside state, the
 * interface language.
 */
#include "orvanta/config/itemcells.h"

#include <QDateTime>
#include <algorithm>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/controls/smartcell.h"
#include "orvanta/interfacetexts.h"
#include "paneldata/languagetexts.h"

namespace {

constexpr int kMaxWidth = 300;
// Divides unset cells from real ones: EmptyCellTime lies in 1980, while the times and dates made
// from stored words start in 2012 and 2013.
constexpr int kFirstShownYear = 1990;
// The day names must follow each other in the language texts, because the row number is added to
// this: row 0 takes 533 and row 6 takes 539.
constexpr int kDayNameFirst = 533;

const char* ItemName(const CFG_ITEM* item) {
    return paneldata::LanguageText(int(GetInterfaceLanguage()), item->name);
}

bool IsNumberKind(int kind) {
    switch (kind) {
        case kItemNumber:
        case kItemSigned:
        case kItemNumber13:
        case kItemSeconds:
        case kItemMinutes:
        case kItemTestPeriod:
        case kItemDelinquency:
            return true;
        default:
            return false;
    }
}

bool IsTextKind(int kind) {
    switch (kind) {
        case kItemText:
        case kItemNames:
        case kItemText8:
        case kItemPhones:
        case kItemIpAddress:
        case kItemAddress:
            return true;
        default:
            return false;
    }
}

// Settings of the kinds whose cells are laid out as the item's grid, by kind.
bool SetKindSettings(const CFG_ITEM* item, const CellMeasures& m, ItemCellSettings& s) {
    const int kind = item->kind;
    // For grids this is a count of columns, but for the text kinds it is the number of characters
    // in one text.
    const int d1 = ItemDimension(item->c);
    if (kind == kItemBits || kind == kItemOption || kind == kItemChoice) {
        s.cellKind = kind == kItemChoice ? SCK_RADIO : SCK_CHECK;
        s.width = s.b == 1 ? 50 : 30;
        // Relies on the caller having filled s.a and s.b. An option item is addressed row by row
        // even when the caller has exchanged its counts.
        s.swapped = kind != kItemOption && item->swap && s.a >= 2;
    } else if (IsNumberKind(kind)) {
        s.cellKind = SCK_DECIMAL;
        // Ten digits hold the largest unsigned 32-bit value, 4294967295.
        s.textLimit = IsItemNumber(item, kItemNoDuressDigit) ? 1 : 10;
        s.width = s.textLimit * m.charW;
    } else if (IsTextKind(kind) || kind == kItemDigitText) {
        // One row of one column per text. Digit strings are kept as the digits typed, so
        // they are text cells too.
        s.cellKind = SCK_TEXT;
        // The count of texts has to move to the columns before the rows are set to 1. Eight texts
        // of 16 characters arrive as a = 8, b = 16 and become one row of eight columns, each
        // limited to 16.
        s.b = s.a;
        s.a = 1;
        s.textLimit = d1;
        s.width = d1 * m.charW;
    } else if (kind == kItemCode) {
        s.cellKind = SCK_CODE;
        s.textLimit = 8;
        s.width = 8 * m.charW;
    } else if (kind == kItemAccount) {
        s.cellKind = SCK_HEX;
        s.textLimit = 6;
        s.width = 6 * m.charW;
        s.swapped = item->swap;
    } else if (kind == kItemContactId) {
        s.cellKind = SCK_DECIMAL;
        s.textLimit = 4;
        s.width = 80;
    } else if (kind == kItemSiaCode) {
        s.cellKind = SCK_TEXT;
        s.textLimit = 2;
        s.width = 50;
    } else {
        // Leaves the settings untouched, so that the caller's switch can handle the kind.
        return false;
    }
    return true;
}

}  // namespace

// Starts from the item's own grid, r rows by c columns, exchanges them if the item asks for it,
// and lets the kind adjust the result. A null item gives the default settings.
ItemCellSettings GetItemCellSettings(const CFG_ITEM* item, const CellMeasures& m) {
    ItemCellSettings s;
    if (!item)
        return s;
    const int d1 = ItemDimension(item->c), d2 = ItemDimension(item->r);
    s.a = d2;
    s.b = d1;
    if (item->swap && d2 > 1)
        std::swap(s.a, s.b);
    if (!SetKindSettings(item, m, s)) {
        switch (item->kind) {
            case kItemDateTime:
                s.cellKind = SCK_DATETIME;
                s.width = m.dateTimeW;
                break;
            case kItemDate:
                s.cellKind = SCK_DATE;
                // Dates stand below each other: the columns become rows, so this line must come
                // before the column count is set to 1.
                s.a = s.b;
                s.b = 1;
                s.width = m.dateW;
                break;
            case kItemWeekdays:
                s.cellKind = SCK_CHECK;
                // One row per weekday. With swapped set, ItemBitAddress takes the row as the bit
                // and the column as the word, so each column is one word of day bits.
                s.a = 7;
                s.swapped = true;
                s.width = 50;
                break;
            case kItemTime:
                s.cellKind = SCK_TIME;
                s.width = m.timeW;
                break;
            case kItemVoiceMessage:
            case kItemControlMenu:
            case kItemFunctionButtons:
            case kItemPendantButtons:
            case kItemDeviceSettings:
                s.cellKind = SCK_BUTTON;
                s.a = 1;
                s.width = 80;
                break;
            case kItemLearn:
            case kItemDelete:
                s.cellKind = SCK_BUTTON;
                s.width = 80;
                break;
            case kItemInformation:
                s.cellKind = SCK_CALLBACK;
                s.width = 500;
                // Returns at once, because the cap below would cut the 500 to 300.
                return s;
            default:
                return s;
        }
    }
    s.width = std::min(s.width, kMaxWidth);
    return s;
}

int ItemTextLength(const CFG_ITEM* item) {
    if (item->kind == kItemSiaCode)
        return 4;
    return item->c ? item->c : 10;
}

// Cells lie row by row, or column by column when swapped. In a grid of 3 rows and 2 columns, row
// 1, column 0 is word 2 (offset + 8), but word 1 (offset + 4) when swapped.
uint32_t ElementWordOffset(const CFG_ITEM* item, const ItemCellSettings& s, int j, int i) {
    const int index = s.swapped ? i * s.a + j : j * s.b + i;
    return uint32_t(item->offset) + 4u * uint32_t(index);
}

// Each row of bits, or each column when swapped, starts on a new 32-bit word. With 40 columns a
// row takes 2 words, so row 1, column 35 is bit 3 of word 3, at offset + 12.
BitAddress ItemBitAddress(const CFG_ITEM* item, const ItemCellSettings& s, int j, int i) {
    const bool single = s.a == 1 && s.b == 1;
    BitAddress at;
    if (!s.swapped) {
        const int words = (s.b + 31) / 32;
        // A lone cell has no position to tell its bit, so the item names it.
        const int b = single ? item->b : i;
        at.offset = uint32_t(item->offset) + 4u * uint32_t(words * j + b / 32);
        at.bit = b % 32;
    } else {
        const int words = (s.a + 31) / 32;
        const int b = single ? item->b : j;
        at.offset = uint32_t(item->offset) + 4u * uint32_t(words * i + b / 32);
        at.bit = b % 32;
    }
    return at;
}

QByteArray ReplacePlaceholder(QByteArray text, const char* placeholder, const QByteArray& with) {
    return text.replace(placeholder, with);
}

// Folds a pair of spaces into one, as left behind when a placeholder between two words is taken
// out.
QByteArray SingleSpaces(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        out.append(text[k]);
        if (text[k] == ' ' && k + 1 < text.size() && text[k + 1] == ' ')
            ++k;
    }
    return out;
}

QByteArray StripPlaceholders(QByteArray text) {
    for (const char* p : {"%1", "%2", "%d", "%s"}) text.replace(p, "");
    return SingleSpaces(text);
}

// Fills in the one-based row number and strips what is left over. Rows count the second
// placeholder when swapped and the first otherwise; the other is blanked, since it belongs to the
// columns.
QByteArray ItemRowHeading(const CFG_ITEM* item, const ItemCellSettings& s, int j) {
    const QByteArray number = QByteArray::number(j + 1);
    const int lang = int(GetInterfaceLanguage());
    if (item->kind == kItemAccount)
        return SingleSpaces(ReplacePlaceholder(
            paneldata::LanguageText(lang, s.swapped ? 493 : 492), "%d", number));
    QByteArray text(ItemName(item));
    if (s.swapped && s.a > 1) {
        text.replace("%2", number);
        text.replace("%1", "");
    } else if (!s.swapped && s.b > 1) {
        text.replace("%1", number);
        text.replace("%2", "");
    }
    if (IsItemNumber(item, kItemNoTimeZoneDays))
        text.replace("%s", paneldata::LanguageText(lang, kDayNameFirst + j));
    if (IsItemNumber(item, kItemNoHoliday))
        text.replace("%d", number);
    // Must come last: it removes %d and %s too, so a day name or holiday number has to be in place
    // by now.
    return StripPlaceholders(text);
}

QByteArray ItemColumnHeading(const CFG_ITEM* item) {
    return StripPlaceholders(ItemName(item));
}

CTime EmptyCellTime() {
    return CTimeFromDateTime(QDateTime(QDate(1980, 1, 1), QTime(1, 1, 1)));
}

// The bytes from the top are century, year, month and day: 0x14180C1F is 20, 24, 12, 31, so 31
// December 2024. Anything out of range shows as unset.
CTime StoredDateToCell(uint32_t word) {
    const int year = int(word >> 24 & 0xFF) * 100 + int(word >> 16 & 0xFF);
    const int month = int(word >> 8 & 0xFF), day = int(word & 0xFF);
    if (word == 0xFFFFFFFFu || year < 2013 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > 31)
        return EmptyCellTime();
    const QDate date(year, month, day);
    // A day past the month's end (31 April) has no date to show.
    if (!date.isValid())
        return EmptyCellTime();
    return CTimeFromDateTime(QDateTime(date, QTime(0, 0)));
}

uint32_t CellToStoredDate(CTime time) {
    const QDate d = CTimeToDateTime(time).date();
    if (d.year() < kFirstShownYear)
        return 0xFFFFFFFFu;
    // The same four bytes as StoredDateToCell reads; the time of day is dropped.
    return uint32_t(d.year() / 100) << 24 | uint32_t(d.year() % 100) << 16 |
           uint32_t(d.month()) << 8 | uint32_t(d.day());
}

CTime StoredTimeToCell(uint32_t word) {
    const int hour = int(word >> 16 & 0xFF), minute = int(word >> 8 & 0xFF),
              second = int(word & 0xFF);
    if (word == 0xFFFFFFFFu || hour > 23 || minute > 59 || second > 59)
        return EmptyCellTime();
    // The date only carries the time. It lies after kFirstShownYear, so even midnight is not taken
    // for an unset cell.
    return CTimeFromDateTime(QDateTime(QDate(2012, 1, 1), QTime(hour, minute, second)));
}

uint32_t CellToStoredTime(CTime time) {
    const QDateTime dt = CTimeToDateTime(time);
    if (dt.date().year() < kFirstShownYear)
        return 0xFFFFFFFFu;
    // Seconds are not stored: 22:59:30 becomes 0x00163B00, which reads back as 22:59:00.
    return uint32_t(dt.time().hour()) << 16 | uint32_t(dt.time().minute()) << 8;
}

// The two letters are stored in reverse, so a field of 'A', 'B' shows as "BA". A field with either
// letter missing shows as empty.
QByteArray SiaCodeText(const QByteArray& field) {
    if (field.size() < 2 || field[0] == '\0' || field[1] == '\0')
        return QByteArray();
    QByteArray text;
    text.append(field[1]).append(field[0]);
    return text;
}

// The inverse of SiaCodeText: "ba" is stored as 'A', 'B', 0. Empty input is valid and gives three
// zeros; a refused text leaves zeros too. Letters after the second are ignored.
bool EncodeSiaCode(const QByteArray& typed, uint8_t out[3]) {
    out[0] = out[1] = out[2] = 0;
    const QByteArray text = typed.toUpper();
    if (text.isEmpty())
        return true;
    if (text.size() < 2)
        return false;
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (!letter(text[0]) || !letter(text[1]))
        return false;
    out[0] = uint8_t(text[1]);
    out[1] = uint8_t(text[0]);
    return true;
}

namespace {

// Reads a signed decimal at pos as the C library's "%d" would; false when none is there.
bool ReadPart(const QByteArray& t, qsizetype& pos, int64_t* value) {
    qsizetype k = pos;
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
    bool negative = false;
    if (k < t.size() && (t[k] == '-' || t[k] == '+'))
        negative = t[k++] == '-';
    const qsizetype digits = k;
    int64_t v = 0;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') {
        // The cap keeps a long run of digits from overflowing, and is still far above any limit an
        // address part is clamped to.
        v = std::min<int64_t>(v * 10 + (t[k] - '0'), int64_t(1) << 40);
        ++k;
    }
    // A sign without digits counts as no number; the caller's position and value stay as they
    // were.
    if (k == digits)
        return false;
    *value = negative ? -v : v;
    pos = k;
    return true;
}

}  // namespace

QByteArray NormalizeIpAddress(const QByteArray& typed) {
    if (typed.isEmpty())
        return typed;
    const int low[4] = {1, 0, 0, 0};
    const int high[4] = {255, 255, 255, 254};
    // Parts never reached stay at -1 and are raised to their lower limit by the clamp.
    int64_t parts[4] = {-1, -1, -1, -1};
    qsizetype pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (pos >= typed.size() || typed[pos] != '.')
                break;
            ++pos;
        }
        if (!ReadPart(typed, pos, &parts[k]))
            break;
    }
    QByteArray out;
    for (int k = 0; k < 4; ++k) {
        const int64_t v = std::clamp<int64_t>(parts[k], low[k], high[k]);
        if (k)
            out += '.';
        out += QByteArray::number(qlonglong(v));
    }
    return out;
}

int ClampItemNumber(const CFG_ITEM* item, int64_t value) {
    // Brings the value into 32 bits first, so that the final cast can't change it.
    value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    const int32_t minimum = int32_t(GetItemAttribute(item, CFG_ATTR_MIN));
    const int32_t maximum = int32_t(GetItemAttribute(item, CFG_ATTR_MAX));
    // Zero is let through for a Contact ID even below the minimum.
    if (minimum != kNoItemMinimum && value < minimum &&
        !(item->kind == kItemContactId && value == 0))
        value = minimum;
    // A maximum of 0 means that there is none.
    if (maximum != 0 && value > maximum)
        value = maximum;
    return int(value);
}

// Codes are padded in front with F: 0xFFFF1234 gives "1234" and 0xFFFFFFFF an empty text. Leading
// zeros are digits and stay, so 0x1234 gives "00001234".
QByteArray CodeDigits(uint32_t code) {
    QByteArray hex = QByteArray::number(code, 16).toUpper().rightJustified(8, '0');
    qsizetype k = 0;
    while (k < hex.size() && hex[k] == 'F') ++k;
    return hex.mid(k);
}

int TipElementNumber(int itemKind, int rowData, int row, int col, bool transposed) {
    // Dates are laid out in a single column, so the column can't number them.
    if (itemKind == kItemDate)
        return rowData + 1;
    return transposed ? row + 1 : col + 1;
}
