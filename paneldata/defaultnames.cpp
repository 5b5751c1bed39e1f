#include "paneldata/defaultnames.h"

#include <cstdio>

#include "paneldata/fieldtext.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"

namespace paneldata {

namespace {

inline constexpr int kTextUser = 96;
inline constexpr int kTextZone = 95;
inline constexpr int kTextOutput = 89;
inline constexpr int kTextArea = 94;

// True when format converts exactly one int (%d) and nothing else, so that a text table can
// never make the formatting read an argument that is not there.
bool IsOneNumberFormat(const char* format) {
    int numbers = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
        } else if (p[1] == 'd') {
            ++numbers;
            ++p;
        } else {
            return false;
        }
    }
    return numbers == 1;
}

// count 16-byte names from offset.
void WriteNames(uint8_t* image, uint32_t offset, uint32_t count, const char* format) {
    if (!IsOneNumberFormat(format)) format = "";
    for (uint32_t i = 0; i < count; ++i) {
        char name[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(name, sizeof name, format, int(i + 1));
#pragma GCC diagnostic pop
        StoreFieldText(image + offset + 16 * i, 16, name);
    }
}

}  // namespace

void WriteDefaultNames(uint8_t* image, int language) {
    static_assert(cfg::user_name_Stride == 16 && cfg::zone_name_Stride == 16 && cfg::output_name_Stride == 16 &&
                  cfg::area_name_Stride == 16);
    WriteNames(image, cfg::user_name, cfg::user_name_Count, LanguageText(language, kTextUser));
    WriteNames(image, cfg::zone_name, cfg::zone_name_Count, LanguageText(language, kTextZone));
    WriteNames(image, cfg::output_name, cfg::output_name_Count, LanguageText(language, kTextOutput));
    WriteNames(image, cfg::area_name, cfg::area_name_Count, LanguageText(language, kTextArea));
}

}  // namespace paneldata
