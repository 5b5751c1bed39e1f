#include "halvoranlink/upgrade/upgradetargets.h"

namespace halvoranlink {

namespace {

// The platform, family and product codes are the device maker's identifiers. The panel, the
// wired keypad and extender and the voice module share one platform, the wireless keypad and
// extender another; both keypads share a family; all but the RF and voice modules share a
// product. No code is a prefix of another code of its kind, because families are compared
// over the length of the target's string.
constexpr UpgradeTarget kUpgradeTargets[] = {
    {0, 63, "PLATFORM=HAL32", "FAMILY=CP", "PRODUCT=HLV", {1, 1, 51, 0}, {99, 99, 99, 99},
     1048448, 1048576},
    {1, 60, "PLATFORM=HAL32", "FAMILY=KP", "PRODUCT=HLV", {1, 1, 51, 0}, {99, 99, 99, 99},
     524160, 524288},
    {2, 59, "PLATFORM=HAL8", "FAMILY=KP", "PRODUCT=HLV", {1, 1, 51, 0}, {99, 99, 99, 99},
     262144, 389120},
    {3, 54, "PLATFORM=HAL32", "FAMILY=EXT", "PRODUCT=HLV", {1, 0, 0, 0}, {99, 99, 99, 99},
     524160, 524288},
    {4, 53, "PLATFORM=HAL8", "FAMILY=WEX", "PRODUCT=HLV", {1, 0, 0, 0}, {99, 99, 99, 99},
     524160, 524288},
    {5, 49, "PLATFORM=HRF", "FAMILY=RFM", "PRODUCT=HRF", {2, 61, 0, 0}, {99, 99, 99, 99},
     63488, 129024},
    {6, 61, "PLATFORM=HAL32", "FAMILY=VOI", "PRODUCT=HVM", {1, 1, 52, 0}, {99, 99, 99, 99},
     2162688, 4194304},
};

}  // namespace

const UpgradeTarget* FindUpgradeTarget(int type) {
    for (const UpgradeTarget& target : kUpgradeTargets)
        if (target.type == type)
            return &target;
    return nullptr;
}

}  // namespace halvoranlink
