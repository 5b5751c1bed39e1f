// Outside input: any bytes as a firmware file, through the header search and the key check of
// every target, with and without the key check.

#include <cstddef>
#include <cstdint>

#include "halvoranlink/upgrade/firmwareheader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace halvoranlink;
    if (size < 1)
        return 0;
    // The first byte picks the target; the search start is moved to the front so that short
    // inputs reach the key walk.
    const UpgradeTarget* row = FindUpgradeTarget(data[0] % 7);
    UpgradeTarget target = *row;
    target.headerSearchStart = 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const size_t walk = FindFirmwareHeader(bytes, length, target, {});
    if (walk == kNoHeader)
        return 0;
    CheckFirmwareHeader(bytes, length, walk, target, false, {});
    CheckFirmwareHeader(bytes, length, walk, target, true, {});
    return 0;
}
