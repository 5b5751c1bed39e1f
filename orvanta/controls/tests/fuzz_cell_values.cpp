// Fuzz target: the cells' value conversions and the one-number formatter, with formats,
// edited texts and date texts from the input.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orvanta/controls/cellformat.h"
#include "orvanta/controls/gridvalues.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/controls/righttoleft.h"

// ASan keeps freed blocks until they add up to 256 MB; the small blocks each input frees, with
// their redzones, would hold a gigabyte resident after some minutes. A smaller quarantine still
// catches a use after free within an input and across the inputs just before it.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    int value = 0;
    std::memcpy(&value, data, sizeof value);
    const QByteArray text(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    const QByteArray shown = FormatCellNumber(text, value, "%d");
    // One number and the format's other characters: never much longer than the format.
    if (shown.size() > text.size() + 2 * 99 + 16)
        __builtin_trap();
    FormatCellNumber(text, value, "%X");
    ReadCellDecimal(KeepOnly(text, IsDecimalOrMinus));
    ReadCellHex(KeepOnly(text, IsHexDigit));
    FormatCellCode(ReadCellCode(KeepOnly(text, IsDecimalDigit)));
    FormatCellDate(text, CTime(value));
    GridDecimalText(text);
    GridHexText(text);
    const QByteArray digits = GridDigitsText(text);
    if (digits.size() > 8)
        __builtin_trap();
    GridPlainText(text);
    GridPickerDate(GridPickerText(text, text.left(2)), QTime(12, 0));
    GridPickerTime(text, QDate(2020, 1, 1));
    PackDigitString(text.constData(), value & 1);
    if (RightToLeftVisualOrder(text).size() > kRightToLeftMaxLength)
        __builtin_trap();
    return 0;
}
