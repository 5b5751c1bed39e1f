#pragma once
// The key table of the configuration file: one row per key in file order, the option keys
// first, then every other key in ascending order of its place in CFG. Writing walks it from
// first row to last; reading looks each line's key up in it.

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ConfigKeyKind : uint8_t {
    kBoolean,  // one bit of an option word: "K=0" or "K=1"
    kScalar,   // one u32: "K=%X"
    kList,     // columns elements: "K=%X|%X|..."
    kArray,    // rows lines "K[i]=" of columns elements each
    kNames,    // columns names of 16 bytes: "K=name|name|..."
};

struct ConfigKey {
    const char* key;
    uint8_t keyLength;
    ConfigKeyKind kind;
    uint16_t offset;   // of the first element in CFG; booleans: of their option word
    uint8_t width;     // bytes per element: 4 (u32), 1 (byte) or 16 (name)
    uint16_t rows;     // index lines of an array, else 1
    uint16_t columns;  // elements per line
    uint8_t bit;       // booleans: the bit of the option word

    std::string_view Text() const { return {key, keyLength}; }
    // Bytes of CFG the key names (booleans: their option word).
    uint32_t Size() const { return kind == ConfigKeyKind::kBoolean ? 4u : uint32_t(rows) * columns * width; }
};

inline constexpr size_t kConfigKeyCount = 325;
// Configuration lines of a written file: one per key, one per index of an array.
inline constexpr size_t kConfigLineCount = 1074;

extern const ConfigKey ConfigKeyTable[kConfigKeyCount];
// Indexes into ConfigKeyTable in byte order of the key texts.
extern const uint16_t ConfigKeysByName[kConfigKeyCount];

// The row whose key text is exactly text, or nullptr.
const ConfigKey* FindConfigKey(std::string_view text);

// For every byte of a configuration image, the bits the key table names (0xFF for a byte
// inside a key's field, the option bits in the two option words, 0 elsewhere).
void MarkNamedBits(uint8_t mask[], size_t size);
