/*
 * Turns an edited cell text into the text to store, and a cell text into the date or time a picker
 * opens at. The storing functions drop foreign characters rather than refuse the edit. The picker
 * functions share ReadFields and put a default in place of each field it left empty.
 */
#include "orvanta/controls/gridvalues.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "orvanta/controls/cellformat.h"
#include "orvanta/controls/packdigitstring.h"

namespace {

// Ten digits reach past the 32-bit range yet stay far inside int64_t, so the final clamp sees no
// overflow.
constexpr int kMaxReadDigits = 10;

// Reads the fields of a "%d<sep>%d<sep>%d" text as sscanf would: blanks, a sign and digits,
// then the separator; reading stops at the first field that fails.
std::vector<std::optional<int>> ReadFields(const QByteArray& text, char separator) {
    // Fields after a failed one stay empty too: "5..2014" yields 5 and two empty fields.
    std::vector<std::optional<int>> fields(3);
    qsizetype i = 0;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (f > 0) {
            if (i >= text.size() || text.at(i) != separator)
                break;
            ++i;
        }
        while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t')) ++i;
        const bool negative = i < text.size() && text.at(i) == '-';
        if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
            ++i;
        int64_t value = 0;
        int digits = 0;
        while (i < text.size() && IsDecimalDigit(text.at(i))) {
            // Far past any valid field: the rest is read but no longer counted.
            if (digits++ < kMaxReadDigits)
                value = value * 10 + (text.at(i) - '0');
            ++i;
        }
        if (digits == 0)
            break;
        fields[f] = int(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
    }
    return fields;
}

int InRangeOr(const std::optional<int>& v, int low, int high, int fallback) {
    return v && *v >= low && *v <= high ? *v : fallback;
}

}  // namespace

QByteArray GridDecimalText(const QByteArray& edited) {
    const QByteArray digits = KeepOnly(edited, IsDecimalDigit);
    if (digits.isEmpty())
        return "0";
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Leaving here keeps value from overflowing on long input. Signs went with the other
        // non-digits, so "-12" stores "12".
        if (value > INT32_MAX)
            return QByteArray::number(INT32_MAX);
    }
    return QByteArray::number(value);
}

QByteArray GridHexText(const QByteArray& edited) {
    const QByteArray digits = KeepOnly(edited, IsHexDigit);
    if (digits.isEmpty())
        return "0";
    return QByteArray::number(ReadCellHex(digits), 16).toUpper();
}

QByteArray GridDigitsText(const QByteArray& edited) {
    // The digits are packed as text, not read as a number, so leading zeros survive where
    // GridDecimalText drops them.
    const QByteArray digits = KeepOnly(edited, IsDecimalDigit);
    return FormatCellCode(PackDigitString(digits.constData(), TRUE));
}

QByteArray GridPlainText(const QByteArray& edited) {
    QByteArray out = edited;
    out.replace('|', QByteArray());
    return out;
}

QByteArray GridPickerText(const QByteArray& cellText, const QByteArray& typed) {
    // "12.05.2014" with "3" typed becomes "3.05.2014", which GridPickerDate reads as day 3.
    return typed.isEmpty() ? cellText : typed + cellText.mid(2);
}

// Counts from the first of the month because QDate(2014, 2, 31) would be invalid: 31.02.2014 is 1
// February plus 30 days, 3 March.
QDateTime GridPickerDate(const QByteArray& text, const QTime& now) {
    const auto f = ReadFields(text, '.');
    const int day = InRangeOr(f[0], 1, 31, 1);
    const int month = InRangeOr(f[1], 1, 12, 1);
    const int year = InRangeOr(f[2], 2013, 2100, 2014);
    // Days past the month's end run into the next month, as the C library normalises them.
    return QDateTime(QDate(year, month, 1).addDays(day - 1), now);
}

QDateTime GridPickerTime(const QByteArray& text, const QDate& today) {
    const auto f = ReadFields(text, ':');
    // Widened before multiplying, as a field can be as large as INT32_MAX. "1:75" gives 3600 +
    // 4500 = 8100 seconds, 02:15:00.
    const int64_t seconds = int64_t(f[0].value_or(0)) * 3600 + int64_t(f[1].value_or(0)) * 60 +
                            int64_t(f[2].value_or(0));
    return QDateTime(today, QTime(0, 0)).addSecs(seconds);
}
