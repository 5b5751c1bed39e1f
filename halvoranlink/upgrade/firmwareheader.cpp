#include "halvoranlink/upgrade/firmwareheader.h"

#include <cstring>

namespace halvoranlink {

namespace {

constexpr std::string_view kMinHardware = "MinHWversion=";
constexpr std::string_view kMaxHardware = "MaxHWversion=";
constexpr std::string_view kSoftware = "SWversion=";
constexpr std::string_view kProtect = "PROTECT=";
constexpr std::string_view kFamilyKey = "FAMILY=";
constexpr std::string_view kProductKey = "PRODUCT=";
constexpr int kMaxDigits = 9;  // keeps every number inside an int

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// a.b.c.d compared a first, then b, then c, then d.
int CompareVersions(const int* a, const int* b, int count) {
    for (int i = 0; i < count; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

struct HeaderKeys {
    bool family = false;
    bool product = false;
    bool minHardware = false;
    bool maxHardware = false;
    bool software = false;
    bool protect = false;
    bool otherFamily = false;   // a FAMILY string of another target
    bool otherProduct = false;  // a PRODUCT string of another product
    int minVersion[2] = {0, 0};
    int maxVersion[2] = {0, 0};

    bool AllMet() const {
        return family && product && minHardware && maxHardware && software && protect;
    }
};

bool SoftwareSuits(std::string_view value, const UpgradeTarget& target) {
    int version[4];
    return ReadVersion(value, 4, version) && CompareVersions(target.lowest, version, 4) <= 0 &&
           CompareVersions(version, target.highest, 4) <= 0;
}

// One position of the walk over the key strings; returns how far to advance.
size_t TakeKeyAt(std::string_view s, const UpgradeTarget& target, HeaderKeys& keys) {
    if (!keys.family && StartsWith(s, target.family)) {
        keys.family = true;
        return s.size() + 1;
    }
    keys.product = true;
    if (!keys.minHardware && StartsWith(s, kMinHardware)) {
        keys.minHardware = ReadVersion(s.substr(kMinHardware.size()), 2, keys.minVersion);
        return s.size() + 1;
    }
    if (!keys.maxHardware && StartsWith(s, kMaxHardware)) {
        keys.maxHardware = ReadVersion(s.substr(kMaxHardware.size()), 2, keys.maxVersion);
        return s.size() + 1;
    }
    if (!keys.software && StartsWith(s, kSoftware)) {
        keys.software = SoftwareSuits(s.substr(kSoftware.size()), target);
        return s.size() + 1;
    }
    if (StartsWith(s, kFamilyKey) && !StartsWith(s, target.family))
        keys.otherFamily = true;
    if (StartsWith(s, kProductKey) && !StartsWith(s, target.product))
        keys.otherProduct = true;
    if (StartsWith(s, kProtect)) {
        keys.protect = true;
        return kProtect.size() + 1;
    }
    return 0;  // not a key: the walk goes on byte by byte
}

int ResultOf(const HeaderKeys& keys, bool skipKeys) {
    if (keys.otherFamily)
        return kUpgradeFamily;
    if (keys.otherProduct)
        return kUpgradeProduct;
    if (skipKeys)
        return kUpgradeDone;
    if (!keys.family)
        return kUpgradeFamily;
    if (!keys.product)
        return kUpgradeProduct;
    if (!keys.minHardware || !keys.maxHardware ||
        CompareVersions(keys.minVersion, keys.maxVersion, 2) > 0)
        return kUpgradeHardwareVersion;
    if (!keys.software)
        return kUpgradeSoftwareVersion;
    return kUpgradeDone;
}

int ToInt(size_t value) { return value > size_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(value); }

}  // namespace

std::string_view StringAt(const uint8_t* bytes, size_t size, size_t position) {
    if (bytes == nullptr || position >= size)
        return {};
    const char* start = reinterpret_cast<const char*>(bytes) + position;
    const void* zero = std::memchr(start, 0, size - position);
    const size_t length =
        zero != nullptr ? size_t(static_cast<const char*>(zero) - start) : size - position;
    return {start, length};
}

bool ReadVersion(std::string_view text, int count, int* out) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
        int value = 0;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < kMaxDigits) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
            return false;
        out[i] = value;
    }
    return true;
}

size_t FindFirmwareHeader(const uint8_t* bytes, size_t size, const UpgradeTarget& target,
                          const HeaderProgress& progress) {
    const std::string_view platform = target.platform;
    const size_t start = target.headerSearchStart;
    if (bytes == nullptr || size <= start)
        return kNoHeader;
    const int total = ToInt(size - start);
    auto matches = [&](size_t p) { return StringAt(bytes, size, p) == platform; };
    if (target.type != 6) {
        for (size_t p = start; p < size; ++p) {
            if (matches(p))
                return p + platform.size() + 1;
            if (p % kUpgradePartSize == 0 && progress)
                progress(ToInt(p - start + 1), total);
        }
        return kNoHeader;
    }
    if (size < start + platform.size() + 1)
        return kNoHeader;
    for (size_t p = size - platform.size() - 1;; --p) {
        if (matches(p))
            return p + platform.size() + 1;
        if (p % kUpgradePartSize == 0 && progress)
            progress(ToInt(size - p), total);
        if (p == start)
            return kNoHeader;
    }
}

int CheckFirmwareHeader(const uint8_t* bytes, size_t size, size_t walk,
                        const UpgradeTarget& target, bool skipKeys,
                        const HeaderProgress& progress) {
    HeaderKeys keys;
    const size_t start = target.headerSearchStart;
    const int total = ToInt(size > start ? size - start : 0);
    for (size_t p = walk; bytes != nullptr && p < size && !keys.AllMet();) {
        const size_t advance = TakeKeyAt(StringAt(bytes, size, p), target, keys);
        if (advance > 0) {
            p += advance;
            continue;
        }
        if (p % kUpgradePartSize == 0 && progress)
            progress(ToInt(p - start + 1), total);
        ++p;
    }
    return ResultOf(keys, skipKeys);
}

}  // namespace halvoranlink
