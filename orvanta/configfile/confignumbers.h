#pragma once
// The numbers of configuration-file lines, read and written by hand so that every read is
// bounded by its text and every write is the same on every platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a hexadecimal number at the start of text as the C conversion "%X" does: white space
// skipped, a sign, an optional "0x", digits in either case, up to the first character that
// cannot continue it. A value of more than eight digits keeps its low 32 bits; a minus sign
// gives the two's complement. Nothing when no digit follows.
std::optional<uint32_t> ReadHexNumber(std::string_view text);

// Reads a decimal number at the start of text as "%d" does. Values beyond the 32-bit range
// come back as values beyond it (clamped far outside), so callers can tell them apart.
std::optional<int64_t> ReadDecimalNumber(std::string_view text);

// Reads exactly one or two hexadecimal digits after optional white space ("%02X"); *used
// gets the characters taken. Nothing when no digit follows.
std::optional<uint8_t> ReadHexByte(std::string_view text, size_t* used);

// Appends value in upper-case hexadecimal without leading zeros ("%X").
void AppendHex(std::string& out, uint32_t value);
// Appends value in decimal ("%d" of a non-negative value).
void AppendDecimal(std::string& out, uint32_t value);

// The lines of a file's text: each without its LF and without one CR before it, so that lines
// ended by LF alone read like lines ended by CR LF. A last line without a line end counts.
class TextLines {
public:
    explicit TextLines(std::string_view text) : m_rest(text) {}
    bool Next(std::string_view* line);

private:
    std::string_view m_rest;
};
