#pragma once
// The six device lists as the tests take them through the exports: each list's getter and
// setter, its place and size in STAT, its bytes after a reset and its name in the errors.

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "halvoranlink/HalvoranLink.h"

namespace commandtest {

struct ListCase {
    const char* name;
    int (*get)(void*, int);
    int (*set)(const void*);
    uint16_t offset;
    size_t size;
    uint8_t resetByte;
    const char* errorName;
};
inline void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

inline constexpr ListCase kListCases[] = {
    {"RadioZonesConfig", GetRadioZonesConfig, SetRadioZonesConfig, 2300, 160, 0,
     "radio zones' settings"},
    {"RadioOutputsConfig", GetRadioOutputsConfig, SetRadioOutputsConfig, 2772, 80, 0,
     "radio outputs' settings"},
    {"RadioZoneIDsList", GetRadioZoneIDsList, SetRadioZoneIDsList, 2460, 96, 0, "radio zones' IDs"},
    {"RadioOutputIDsList", GetRadioOutputIDsList, SetRadioOutputIDsList, 2556, 48, 0,
     "radio outputs' IDs"},
    {"KeypadIDsList", GetKeypadIDsList, SetKeypadIDsList, 2700, 72, 0xFF, "keypads' IDs"},
    {"PendantIDsList", GetPendantIDsList, SetPendantIDsList, 2604, 96, 0, "pendants' IDs"},
};

}  // namespace commandtest
