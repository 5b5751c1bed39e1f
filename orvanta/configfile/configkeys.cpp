/*
 * Finds key table rows by their text and works out which bits of an image the table covers.
 * Lookups search the sorted index ConfigKeysByName, which leaves ConfigKeyTable itself in file
 * order.
 */
#include "orvanta/configfile/configkeys.h"

#include <algorithm>
#include <cstring>

const ConfigKey* FindConfigKey(std::string_view text) {
    const uint16_t* first = ConfigKeysByName;
    const uint16_t* last = ConfigKeysByName + kConfigKeyCount;
    const uint16_t* found = std::lower_bound(first, last, text, [](uint16_t index, std::string_view t) {
        return ConfigKeyTable[index].Text() < t;
    });
    // lower_bound gives the first key not less than text, so equality still has to be checked.
    if (found == last || ConfigKeyTable[*found].Text() != text)
        return nullptr;
    return &ConfigKeyTable[*found];
}

void MarkNamedBits(uint8_t mask[], size_t size) {
    std::memset(mask, 0, size);
    for (const ConfigKey& key : ConfigKeyTable) {
        if (key.kind == ConfigKeyKind::kBoolean) {
            if (key.offset + 4u <= size)
                mask[key.offset + key.bit / 8] |= uint8_t(1u << (key.bit % 8));
            continue;
        }
        const size_t end = std::min<size_t>(size, key.offset + size_t(key.Size()));
        for (size_t i = key.offset; i < end; ++i)
            mask[i] = 0xFF;
    }
}
