/*
 * Reads and writes the numbers in configuration lines and splits a text into those lines. The
 * readers take a number from the front of a view and stop at the first character that does not
 * fit, so callers can pass the whole rest of a line without cutting out the element first. An
 * empty result means no number was found, which callers can tell from a zero.
 */
#include "orvanta/configfile/confignumbers.h"

#include <algorithm>

namespace {

// Far outside the 32-bit range, yet small enough that multiplying by ten and adding a digit cannot
// overflow int64_t.
constexpr int64_t kDecimalClamp = int64_t(1) << 40;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Skips white space and a sign; returns whether the sign was a minus.
bool SkipSpaceAndSign(std::string_view text, size_t* i) {
    while (*i < text.size() && IsSpace(text[*i]))
        ++*i;
    bool negative = false;
    if (*i < text.size() && (text[*i] == '+' || text[*i] == '-')) {
        negative = text[*i] == '-';
        ++*i;
    }
    return negative;
}

}  // namespace

std::optional<uint32_t> ReadHexNumber(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, &i);
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise "0x" reads as the
    // number 0 and stops at the x.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || HexDigit(text[i]) < 0)
        return std::nullopt;
    uint32_t value = 0;
    // Each shift pushes the oldest digit out at the top, so "123456789" gives 0x23456789.
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i)
        value = value << 4 | uint32_t(HexDigit(text[i]));
    // Unsigned subtraction wraps, so "-1" gives 0xFFFFFFFF.
    return negative ? 0u - value : value;
}

std::optional<int64_t> ReadDecimalNumber(std::string_view text) {
    size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, &i);
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kDecimalClamp, value * 10 + (text[i] - '0'));
    return negative ? -value : value;
}

// Unlike the other readers this one accepts no sign, and it leaves *used untouched when it fails.
std::optional<uint8_t> ReadHexByte(std::string_view text, size_t* used) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    if (i >= text.size() || HexDigit(text[i]) < 0)
        return std::nullopt;
    int value = HexDigit(text[i++]);
    if (i < text.size() && HexDigit(text[i]) >= 0)
        value = value << 4 | HexDigit(text[i++]);
    *used = i;
    return uint8_t(value);
}

void AppendHex(std::string& out, uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Digits are produced lowest first and then copied out in reverse. Eight places hold any
    // 32-bit value, and the do loop makes zero come out as "0".
    char buffer[8];
    int n = 0;
    do {
        buffer[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n > 0)
        out.push_back(buffer[--n]);
}

void AppendDecimal(std::string& out, uint32_t value) {
    char buffer[10];
    int n = 0;
    do {
        buffer[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        out.push_back(buffer[--n]);
}

bool TextLines::Next(std::string_view* line) {
    // Text that ends with a line feed yields no extra empty line, but a blank line in the middle
    // is returned as an empty view.
    if (m_rest.empty())
        return false;
    const size_t end = m_rest.find('\n');
    std::string_view l = m_rest.substr(0, end);
    m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
    if (!l.empty() && l.back() == '\r')
        l.remove_suffix(1);
    *line = l;
    return true;
}
