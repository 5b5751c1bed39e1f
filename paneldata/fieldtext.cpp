/*
 * Clears a fixed-size field, then copies text into it, so no tail of a longer old text remains.
 */
#include "paneldata/fieldtext.h"

#include <cstring>

namespace paneldata {

void StoreFieldText(uint8_t* field, size_t size, const char* text) {
    if (field == nullptr || size == 0) return;
    std::memset(field, 0, size);
    if (text == nullptr) return;
    for (size_t i = 0; i + 1 < size && text[i] != 0; ++i) field[i] = uint8_t(text[i]);
}

}  // namespace paneldata
