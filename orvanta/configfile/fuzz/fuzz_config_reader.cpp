// Any bytes as a configuration file: through the reader into an image of known bytes and
// through the device-list pass and the check's count. A byte or bit that no key names must
// never change, nor a keypad record byte that no device-list line carries.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/configkeys.h"
#include "orvanta/configfile/devicelistlines.h"
#include "paneldata/structures.h"

namespace {

struct NamedBits {
    uint8_t mask[paneldata::kCfgSize];
    NamedBits() { MarkNamedBits(mask, sizeof mask); }
};

void Fill(uint8_t* bytes, size_t size, uint8_t seed) {
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 151 + seed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NamedBits named;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    uint8_t before[paneldata::kCfgSize];
    uint8_t image[paneldata::kCfgSize];
    Fill(before, sizeof before, 7);
    std::memcpy(image, before, sizeof image);
    ReadConfigFile(text, image);
    for (size_t b = 0; b < sizeof image; ++b)
        if ((image[b] ^ before[b]) & ~named.mask[b])
            std::abort();

    ConfigDeviceLists lists;
    Fill(reinterpret_cast<uint8_t*>(&lists), sizeof lists, 3);
    const ConfigDeviceLists original = lists;
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(text, lists, flags);
    for (int k = 0; k < paneldata::kKeypadListCount; ++k) {
        const auto& now = lists.keypads.keypads[k];
        const auto& was = original.keypads.keypads[k];
        if (std::memcmp(now.panelBytes1To3, was.panelBytes1To3, 3) != 0 || now.panelByte7 != was.panelByte7)
            std::abort();
    }
    if (CountMatchingDeviceBytes(text, lists) < 0)
        std::abort();
    return 0;
}
