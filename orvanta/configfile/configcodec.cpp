/*
 * Converts a configuration image to text lines and back, with ConfigKeyTable driving both
 * directions. Writing walks the table in order, and the kind of each key picks the value format.
 * Reading takes one line at a time: LineKey finds the table row, then ApplyLine parses the value
 * for that kind and stores it at the row's offset. Lines go straight into the image in text order,
 * so a later line for the same field overrides an earlier one.
 */
#include "orvanta/configfile/configcodec.h"

#include <algorithm>
#include <cstring>

#include "orvanta/configfile/configkeys.h"
#include "orvanta/configfile/confignumbers.h"
#include "paneldata/structures.h"

namespace {

constexpr uint32_t kNameSize = 16;

// Sign extension writes the byte 0xFF as FFFFFFFF and 0x7F as 7F. StoreElement keeps only the low
// byte, so both come back unchanged.
uint32_t ElementValue(const uint8_t* p, uint8_t width) {
    if (width == 1)
        return uint32_t(int32_t(int8_t(p[0])));  // a byte is written as a signed number
    return paneldata::Load32(p);
}

void StoreElement(uint8_t* p, uint8_t width, uint32_t value) {
    if (width == 1)
        p[0] = uint8_t(value);
    else
        paneldata::Store32(p, value);
}

void AppendElements(std::string& out, const uint8_t* p, const ConfigKey& key) {
    for (int j = 0; j < key.columns; ++j, p += key.width) {
        AppendHex(out, ElementValue(p, key.width));
        out.push_back('|');
    }
}

// A name ends at its first zero byte or after 16 bytes. The closing bar is written even for an
// empty name, which keeps the later names in their columns.
void AppendNames(std::string& out, const uint8_t* p, const ConfigKey& key) {
    for (int j = 0; j < key.columns; ++j, p += kNameSize) {
        for (uint32_t i = 0; i < kNameSize && p[i] != 0; ++i)
            if (p[i] != '|')
                out.push_back(char(p[i]));
        out.push_back('|');
    }
}

void WriteKey(const uint8_t* image, const ConfigKey& key, std::string& out) {
    const uint8_t* p = image + key.offset;
    for (int row = 0; row < key.rows; ++row) {
        out.append(key.Text());
        if (key.kind == ConfigKeyKind::kArray) {
            out.push_back('[');
            AppendDecimal(out, uint32_t(row));
            out.push_back(']');
        }
        out.push_back('=');
        switch (key.kind) {
        case ConfigKeyKind::kBoolean:
            out.push_back(paneldata::Load32(p) >> key.bit & 1 ? '1' : '0');
            break;
        case ConfigKeyKind::kScalar:
            AppendHex(out, paneldata::Load32(p));
            break;
        case ConfigKeyKind::kList:
        case ConfigKeyKind::kArray:
            // p stays at the start of the field for every row; with 4 columns of width 1, row 2
            // starts 8 bytes in.
            AppendElements(out, p + size_t(row) * key.columns * key.width, key);
            break;
        case ConfigKeyKind::kNames:
            AppendNames(out, p, key);
            break;
        }
        out.append("\r\n");
    }
}

// Drops rest up to and including its first "|"; all of it when it holds none.
void DropElement(std::string_view& rest) {
    const size_t bar = rest.find('|');
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
}

void ApplyElements(std::string_view rest, uint8_t* p, const ConfigKey& key) {
    for (int j = 0; j < key.columns && !rest.empty(); ++j, p += key.width) {
        // An empty or unreadable element keeps its old bytes but still uses up its column: "5||7"
        // sets columns 0 and 2 only.
        if (const auto value = ReadHexNumber(rest))
            StoreElement(p, key.width, *value);
        DropElement(rest);
    }
}

// A name needs its "|": text after the last one is not a name, and the names after it keep
// their values.
void ApplyNames(std::string_view rest, uint8_t* p, const ConfigKey& key) {
    for (int j = 0; j < key.columns && !rest.empty(); ++j, p += kNameSize) {
        const size_t bar = rest.find('|');
        if (bar == std::string_view::npos)
            return;
        // Longer text is cut to 16 bytes. A name of exactly 16 gets no zero, because that byte
        // would fall outside its slot; an empty name stores just the zero.
        const size_t length = std::min<size_t>(bar, kNameSize);
        std::memcpy(p, rest.data(), length);
        if (length < kNameSize)
            p[length] = 0;
        rest = rest.substr(bar + 1);
    }
}

void ApplyLine(std::string_view line, const ConfigKey& key, uint8_t* image) {
    uint8_t* p = image + key.offset;
    // LineKey has already checked the one character skipped here: "=", or "[" for an array, whose
    // value therefore begins with the index.
    const std::string_view value = line.substr(key.keyLength + 1);
    switch (key.kind) {
    case ConfigKeyKind::kBoolean:
        if (const auto number = ReadDecimalNumber(value)) {
            const uint32_t word = paneldata::Load32(p);
            const uint32_t bit = 1u << key.bit;
            // Other boolean keys can share this word, so only the key's own bit is changed.
            paneldata::Store32(p, *number != 0 ? word | bit : word & ~bit);
        }
        break;
    case ConfigKeyKind::kScalar:
        if (const auto number = ReadHexNumber(value))
            paneldata::Store32(p, *number);
        break;
    case ConfigKeyKind::kList:
        ApplyElements(value, p, key);
        break;
    case ConfigKeyKind::kArray: {
        const auto index = ReadDecimalNumber(value);
        const size_t equals = line.find('=');
        // For "K[2]=5|" the index is 2 and the elements begin after the equals sign. The range
        // test keeps the store inside the key's own rows.
        if (!index || *index < 0 || *index >= key.rows || equals == std::string_view::npos)
            break;
        ApplyElements(line.substr(equals + 1), p + size_t(*index) * key.columns * key.width, key);
        break;
    }
    case ConfigKeyKind::kNames:
        ApplyNames(value, p, key);
        break;
    }
}

// The key the line begins with, followed by "=" (or "[" for an array), or nullptr.
const ConfigKey* LineKey(std::string_view line) {
    const size_t end = line.find_first_of("=[");
    if (end == std::string_view::npos)
        return nullptr;
    const ConfigKey* key = FindConfigKey(line.substr(0, end));
    // The separator must suit the kind, so a scalar key written as "K[0]=1" is ignored.
    if (!key || (line[end] == '[') != (key->kind == ConfigKeyKind::kArray))
        return nullptr;
    return key;
}

}  // namespace

void WriteConfigFile(const uint8_t* image, std::string& out) {
    for (const ConfigKey& key : ConfigKeyTable)
        WriteKey(image, key, out);
}

void ReadConfigFile(std::string_view text, uint8_t* image) {
    TextLines lines(text);
    std::string_view line;
    while (lines.Next(&line))
        if (const ConfigKey* key = LineKey(line))
            ApplyLine(line, *key, image);
}
