/*
 * Turns cell values into text and edited text back into numbers. A caller's number format is first
 * split into the text before, one integer conversion and the text after, so printf gets only a
 * conversion that was checked; a format that fails the split gives way to the default one. The
 * readers stop at the first character that does not fit, and they cut or clamp long input instead
 * of overflowing. Dates are built in two passes, through control characters that stand for the
 * fields.
 */
#include "orvanta/controls/cellformat.h"

#include <array>
#include <cstdio>

namespace {

constexpr int kMaxFieldWidth = 99;
constexpr int kDecimalReadLimit = 9;

bool IsFlag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool IsNumberConversion(char c) {
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

// Reads up to two decimal digits at i; false when there are more.
bool ReadSmallNumber(const QByteArray& f, qsizetype& i, QByteArray& spec) {
    int digits = 0;
    while (i < f.size() && IsDecimalDigit(f.at(i))) {
        // A third digit refuses the format, which keeps width and precision at 99 or less; no
        // digits at all is accepted, as in "%d" or "%.d".
        if (++digits > 2)
            return false;
        spec.append(f.at(i++));
    }
    return true;
}

// Parses one conversion starting after its '%'; spec receives it without length modifiers.
bool ReadConversion(const QByteArray& f, qsizetype& i, QByteArray& spec) {
    // Leaving out h and l turns "%ld" into "%d", which matches the int that FormatOne passes.
    spec = "%";
    while (i < f.size() && IsFlag(f.at(i))) spec.append(f.at(i++));
    if (!ReadSmallNumber(f, i, spec))
        return false;
    if (i < f.size() && f.at(i) == '.') {
        spec.append(f.at(i++));
        if (!ReadSmallNumber(f, i, spec))
            return false;
    }
    // Length modifiers do not change how one int is shown here.
    while (i < f.size() && (f.at(i) == 'h' || f.at(i) == 'l')) ++i;
    if (i >= f.size() || !IsNumberConversion(f.at(i)))
        return false;
    spec.append(f.at(i++));
    return true;
}

// The format split around its one conversion; false when it has none or more than one.
bool SplitFormat(const QByteArray& f, QByteArray& before, QByteArray& spec, QByteArray& after) {
    bool found = false;
    for (qsizetype i = 0; i < f.size();) {
        const char c = f.at(i++);
        if (c != '%') {
            (found ? after : before).append(c);
            continue;
        }
        if (i < f.size() && f.at(i) == '%') {
            (found ? after : before).append('%');
            ++i;
            continue;
        }
        // A second conversion would read an argument that FormatOne does not pass, so it refuses
        // the whole format, as does a lone '%' at the end.
        if (found || !ReadConversion(f, i, spec))
            return false;
        found = true;
    }
    return found;
}

QByteArray FormatOne(const QByteArray& spec, int value) {
    std::array<char, kMaxFieldWidth * 2 + 16> buffer{};
    const char conv = spec.back();
    int n = 0;
    // The argument's type has to match the conversion: -1 gives "-1" through "%d" but "FFFFFFFF"
    // through "%X".
    if (conv == 'd' || conv == 'i')
        n = std::snprintf(buffer.data(), buffer.size(), spec.constData(), value);
    else
        n = std::snprintf(buffer.data(), buffer.size(), spec.constData(), unsigned(value));
    // snprintf returns the length it needed, not the length it wrote, so the count is capped to
    // the buffer; an error gives an empty text.
    return n > 0 ? QByteArray(buffer.data(), std::min<int>(n, int(buffer.size()) - 1))
                 : QByteArray();
}

}  // namespace

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDecimalOrMinus(char c) {
    return IsDecimalDigit(c) || c == '-';
}

QByteArray KeepOnly(const QByteArray& text, bool (*keep)(char)) {
    QByteArray out;
    for (char c : text)
        if (keep(c))
            out.append(c);
    return out;
}

QByteArray FormatCellNumber(const QByteArray& format, int value, const char* defaultFormat) {
    QByteArray before, spec, after;
    if (format.isEmpty() || !SplitFormat(format, before, spec, after))
        return FormatOne(defaultFormat, value);
    return before + FormatOne(spec, value) + after;
}

int ReadCellDecimal(const QByteArray& filtered) {
    // Nine characters, the sign included, fit an int: "1234567890" reads as 123456789 and
    // "-1234567890" as -12345678.
    const QByteArray text = filtered.left(kDecimalReadLimit);
    const bool negative = text.startsWith('-');
    qsizetype i = negative ? 1 : 0;
    int64_t value = 0;
    for (; i < text.size() && IsDecimalDigit(text.at(i)); ++i)
        value = value * 10 + (text.at(i) - '0');
    return int(negative ? -value : value);
}

uint32_t ReadCellHex(const QByteArray& filtered) {
    uint64_t value = 0;
    for (char c : filtered) {
        if (!IsHexDigit(c))
            break;
        const int digit = IsDecimalDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + uint64_t(digit);
        // Tested after each digit, so the 64-bit value cannot wrap however long the text is:
        // "100000000" gives 0xFFFFFFFF.
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return uint32_t(value);
}

// "1234" becomes "FFFF1234" and reads as 0xFFFF1234, which FormatCellCode shows as "1234" again. A
// leading F that was typed looks the same as the padding and is not shown back.
uint32_t ReadCellCode(const QByteArray& digits) {
    QByteArray text = digits.left(8);
    while (text.size() < 8) text.prepend('F');
    return ReadCellHex(text);
}

QByteArray FormatCellCode(uint32_t code) {
    // Zeros up to eight digits keep 0x00001234, shown as "00001234", distinct from 0xFFFF1234,
    // shown as "1234".
    QByteArray text = QByteArray::number(code, 16).toUpper().rightJustified(8, '0');
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == 'F') ++i;
    return text.mid(i);
}

namespace {

// Placeholders for the five fields while the pattern is rewritten; the pattern's own control
// characters are dropped first, so none can pass for a field.
constexpr char kDay = '\x01', kMonth = '\x02', kYear = '\x03', kHour = '\x04', kMinute = '\x05';

}  // namespace

QByteArray FormatCellDate(const QByteArray& pattern, CTime time) {
    // Where char is signed, the bytes of non-ASCII text are negative; c < 0 keeps them in the
    // pattern.
    QByteArray p = KeepOnly(pattern, [](char c) { return c < 0 || c >= ' '; });
    p.replace("dd", QByteArray(1, kDay))
        .replace("MM", QByteArray(1, kMonth))
        .replace("yyyy", QByteArray(1, kYear))
        .replace("HH", QByteArray(1, kHour))
        .replace("mm", QByteArray(1, kMinute));
    const QDateTime dt = CTimeToDateTime(time);
    auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    QByteArray out;
    for (char c : p) {
        switch (c) {
            case kDay:
                out += two(dt.date().day());
                break;
            case kMonth:
                out += two(dt.date().month());
                break;
            case kYear:
                out += QByteArray::number(dt.date().year()).rightJustified(4, '0');
                break;
            case kHour:
                out += two(dt.time().hour());
                break;
            case kMinute:
                out += two(dt.time().minute());
                break;
            default:
                out += c;
        }
    }
    return out;
}
