#pragma once
// The default names of users, zones, outputs and areas ("User 1", "Zone 1", ...).

#include <cstdint>

namespace paneldata {

// The language of the names in the factory image; the program rewrites them in its own.
inline constexpr int kDefaultNamesLanguage = 0;

// Writes user_name, zone_name, output_name and area_name of every element into the 10680-byte
// configuration image at image, formatted from the panel texts of language (numbers 96, 95, 89
// and 94) with the element number counted from 1, each cut to 15 characters and terminated.
// A language outside the tables writes empty names.
void WriteDefaultNames(uint8_t* image, int language);

}  // namespace paneldata
