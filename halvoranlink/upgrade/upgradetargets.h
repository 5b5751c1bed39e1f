#pragma once
// The seven upgrade targets: where each image goes and what its firmware header must say.

#include <cstddef>
#include <cstdint>

namespace halvoranlink {

// Results of an upgrade (0 done, 1 to 8 failures).
enum UpgradeResult : int {
    kUpgradeDone = 0,
    kUpgradeNoPlatform = 1,        // the PLATFORM string was not found
    kUpgradeFileError = 2,         // the file cannot be opened or read
    kUpgradeNoAnswer = 3,          // unknown type, or a part or the CRC was not acknowledged
    kUpgradeArmed = 4,             // the panel refused: armed or in stay
    kUpgradeSoftwareVersion = 5,   // "SWversion=" missing or out of range
    kUpgradeHardwareVersion = 6,   // a hardware version key missing or unreadable
    kUpgradeFamily = 7,            // the FAMILY string missing or another target's
    kUpgradeProduct = 8,           // no key after the PLATFORM string, or another product's
};

struct UpgradeTarget {
    int type;
    uint8_t uploadStructure;   // the structure the image parts are sent to
    const char* platform;      // "PLATFORM=" and the platform code
    const char* family;        // "FAMILY=" and the family code
    const char* product;       // "PRODUCT=" and the product code
    int lowest[4];             // lowest accepted software version a.b.c.d
    int highest[4];
    size_t headerSearchStart;  // file offset from which the header is looked for
    size_t maxImageSize;       // at most this many bytes of the file are read
};

// The row of type (0-6); nullptr for any other type.
const UpgradeTarget* FindUpgradeTarget(int type);

}  // namespace halvoranlink
