#pragma once
// Text fields of the panel structures: NUL-padded 8-bit text in a fixed number of bytes.

#include <cstddef>
#include <cstdint>

namespace paneldata {

// Writes text into the size-byte field: at most size - 1 characters, the rest of the field
// zero, so the field always ends in a terminating zero. Nothing happens for size 0; a null text
// empties the field.
void StoreFieldText(uint8_t* field, size_t size, const char* text);

}  // namespace paneldata
