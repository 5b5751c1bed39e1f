#pragma once
// How the editor lays an item out in the parameter table and where each of its cells lives
// in the configuration image: the cell kind, grid, text limit and width per item kind, the
// row headings made from the item's name, the element addresses, and the decoding and
// encoding of the stored dates, times, SIA letters, IP addresses and numbers. Plain functions
// over the item records, shared by the page filling, the storing and the tips.

#include <QByteArray>
#include <cstdint>

#include "orvanta/controls/celltime.h"

struct CFG_ITEM;

// Widths the settings need, measured by the caller in the dialog's default font.
struct CellMeasures {
    int charW = 8;      // "W"
    int dateTimeW = 0;  // "999.99.99 99:99"
    int dateW = 0;      // "999.99.99"
    int timeW = 0;      // "99:99:99"
};

// The settings of one item: -1 cell kind for an item that is not shown.
struct ItemCellSettings {
    int cellKind = -1;
    int a = 1;  // element rows
    int b = 1;  // element columns
    bool swapped = false;
    int textLimit = 0;  // 0: no in-place text editor limit is set
    int width = 0;      // least width of each column
};

ItemCellSettings GetItemCellSettings(const CFG_ITEM* item, const CellMeasures& m);

// The stored length of one text of a text item: D1, 10 when 0, 4 for SIA codes.
int ItemTextLength(const CFG_ITEM* item);

// Byte offset in the image of the word of element (j, i) of a number, code or account item.
uint32_t ElementWordOffset(const CFG_ITEM* item, const ItemCellSettings& s, int j, int i);

// The word and bit of check box (j, i) of a bit item (kinds 1, 4, 26).
struct BitAddress {
    uint32_t offset = 0;
    int bit = 0;
};
BitAddress ItemBitAddress(const CFG_ITEM* item, const ItemCellSettings& s, int j, int i);

// The heading of element row j of a normal page's item, in the interface language's code page.
QByteArray ItemRowHeading(const CFG_ITEM* item, const ItemCellSettings& s, int j);
// The heading of a transposed page's column: the name without placeholders.
QByteArray ItemColumnHeading(const CFG_ITEM* item);
// Removes every "%1", "%2", "%d" and "%s", then makes each double space one (one pass).
QByteArray StripPlaceholders(QByteArray text);
// Each "  " becomes " ", left to right, in one pass.
QByteArray SingleSpaces(const QByteArray& text);

// The table's empty date: 1 January 1980 01:01:01, before 1990.
CTime EmptyCellTime();
// The stored date word (byte 3 century, 2 year, 1 month, 0 day) as a cell time, or the empty
// time for 0xFFFFFFFF and dates outside 2013-2099, months outside 1-12, days outside 1-31.
CTime StoredDateToCell(uint32_t word);
// The cell time as a stored date word; a time before 1990 gives 0xFFFFFFFF.
uint32_t CellToStoredDate(CTime time);
// The stored time word (byte 2 hour, 1 minute, 0 second) on 1 January 2012, or the empty time.
CTime StoredTimeToCell(uint32_t word);
// hour << 16 | minute << 8, or 0xFFFFFFFF for a time before 1990.
uint32_t CellToStoredTime(CTime time);

// The SIA field's two letters in reading order (the field holds the second first); empty when
// fewer than two are stored.
QByteArray SiaCodeText(const QByteArray& field);
// The typed SIA code as the three stored bytes; false when it is one character or holds a
// character outside A-Z after upper-casing (the bytes are then zeros). Empty stores zeros.
bool EncodeSiaCode(const QByteArray& typed, uint8_t out[3]);

// The typed IP address with its four parts held to 1-255, 0-255, 0-255, 0-254 (a part that
// cannot be read counts as below its range); an empty text stays empty.
QByteArray NormalizeIpAddress(const QByteArray& typed);

// The value held to the item's minimum and maximum (signed); 0 passes the minimum for kind 51.
int ClampItemNumber(const CFG_ITEM* item, int64_t value);

// The digits of a code word: "%08X" without the leading F digits.
QByteArray CodeDigits(uint32_t code);

// The element index (1-based) a tip names for a cell of a kind other than check boxes.
int TipElementNumber(int itemKind, int rowData, int row, int col, bool transposed);
// Replaces every occurrence of the placeholder by the text, without reading the name as a
// format.
QByteArray ReplacePlaceholder(QByteArray text, const char* placeholder, const QByteArray& with);
