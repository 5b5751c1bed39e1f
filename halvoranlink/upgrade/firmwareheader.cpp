/*
 * Finds a target's platform string in an image, then walks the bytes behind it for key strings and
 * turns what it met into one upgrade result. The position returned by the search is the walk's
 * starting point. Flags and version numbers gather in a HeaderKeys record that lives for one
 * check, and the result is chosen from it only after the walk, in a fixed order of precedence.
 * Strings are views into the caller's buffer, so nothing is copied or kept between calls.
 */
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

// What the walk has gathered so far. minVersion and maxVersion mean something only while their
// flag is set, since a failed read can leave them half filled.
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

    // Ends the walk early. PROTECT has no result of its own in ResultOf: without it the walk just
    // runs on to the end of the image.
    bool AllMet() const {
        return family && product && minHardware && maxHardware && software && protect;
    }
};

// Both bounds are inclusive, so the lowest version itself is accepted.
bool SoftwareSuits(std::string_view value, const UpgradeTarget& target) {
    int version[4];
    return ReadVersion(value, 4, version) && CompareVersions(target.lowest, version, 4) <= 0 &&
           CompareVersions(version, target.highest, 4) <= 0;
}

// One position of the walk over the key strings; returns how far to advance. Only a string
// that begins with a key is measured, so a long run without a zero is walked in linear time.
size_t TakeKeyAt(const uint8_t* bytes, size_t size, size_t p, const UpgradeTarget& target,
                 HeaderKeys& keys) {
    const std::string_view rest(reinterpret_cast<const char*>(bytes) + p, size - p);
    auto whole = [&] { return StringAt(bytes, size, p); };
    if (!keys.family && StartsWith(rest, target.family)) {
        keys.family = true;
        // The extra one steps over the zero. For a string that runs to the end of the image this
        // gives a position past size, which ends the walk.
        return whole().size() + 1;
    }
    keys.product = true;
    if (!keys.minHardware && StartsWith(rest, kMinHardware)) {
        const std::string_view s = whole();
        // An unreadable version leaves the flag down, so a later string with the same key is tried
        // again.
        keys.minHardware = ReadVersion(s.substr(kMinHardware.size()), 2, keys.minVersion);
        return s.size() + 1;
    }
    if (!keys.maxHardware && StartsWith(rest, kMaxHardware)) {
        const std::string_view s = whole();
        keys.maxHardware = ReadVersion(s.substr(kMaxHardware.size()), 2, keys.maxVersion);
        return s.size() + 1;
    }
    if (!keys.software && StartsWith(rest, kSoftware)) {
        const std::string_view s = whole();
        keys.software = SoftwareSuits(s.substr(kSoftware.size()), target);
        return s.size() + 1;
    }
    // Looked at even when the target's own family is already found, and nothing lowers the flag
    // again.
    if (StartsWith(rest, kFamilyKey) && !StartsWith(rest, target.family))
        keys.otherFamily = true;
    if (StartsWith(rest, kProductKey) && !StartsWith(rest, target.product))
        keys.otherProduct = true;
    if (StartsWith(rest, kProtect)) {
        keys.protect = true;
        // Steps over the key and one byte more: 9 bytes for "PROTECT=1", which lands on its zero.
        return kProtect.size() + 1;
    }
    return 0;  // not a key: the walk goes on byte by byte
}

// The zero-terminated string at p is exactly text (a string running to the end counts as
// ending there); compares at most text's length and one byte more.
bool StringIs(const uint8_t* bytes, size_t size, size_t p, std::string_view text) {
    // p must not be beyond size, as the subtraction is unsigned. The length test comes first to
    // keep memcmp inside the buffer.
    if (size - p < text.size() || std::memcmp(bytes + p, text.data(), text.size()) != 0)
        return false;
    return size - p == text.size() || bytes[p + text.size()] == 0;
}

// Strings of another target are judged before skipKeys, so skipping the keys does not let them
// pass.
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
    // Equal limits pass; a minimum of 3.2 with a maximum of 1.0 is refused.
    if (!keys.minHardware || !keys.maxHardware ||
        CompareVersions(keys.minVersion, keys.maxVersion, 2) > 0)
        return kUpgradeHardwareVersion;
    if (!keys.software)
        return kUpgradeSoftwareVersion;
    return kUpgradeDone;
}

// Pins large sizes to the top of int, so the progress callback never gets a negative number.
int ToInt(size_t value) { return value > size_t(0x7FFFFFFF) ? 0x7FFFFFFF : int(value); }

}  // namespace

// For the bytes "AB", zero, "C", position 0 gives "AB", 2 an empty string and 3 gives "C". The
// view lives only as long as the buffer.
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
        // A digit still waiting here is the tenth, so the number is refused instead of being cut
        // short.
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
    auto matches = [&](size_t p) { return StringIs(bytes, size, p, platform); };
    if (target.type != 6) {
        for (size_t p = start; p < size; ++p) {
            // A match that ends with the buffer, without a zero, returns size + 1; callers must
            // compare the position with size before reading there.
            if (matches(p))
                return p + platform.size() + 1;
            if (p % kUpgradePartSize == 0 && progress)
                progress(ToInt(p - start + 1), total);
        }
        return kNoHeader;
    }
    // Keeps the subtraction below from wrapping, and the first position from lying before start.
    if (size < start + platform.size() + 1)
        return kNoHeader;
    // The end is tested inside the loop because p is unsigned: with start at 0, a condition p >=
    // start would never fail.
    for (size_t p = size - platform.size() - 1;; --p) {
        if (matches(p))
            return p + platform.size() + 1;
        if (p % kUpgradePartSize == 0 && progress)
            progress(ToInt(size - p), total);
        if (p == start)
            return kNoHeader;
    }
}

// walk must come from FindFirmwareHeader, and kNoHeader has to be handled before: with it the loop
// never runs, and skipKeys would then give kUpgradeDone. A walk before the search start would also
// wrap the progress position.
int CheckFirmwareHeader(const uint8_t* bytes, size_t size, size_t walk,
                        const UpgradeTarget& target, bool skipKeys,
                        const HeaderProgress& progress) {
    HeaderKeys keys;
    const size_t start = target.headerSearchStart;
    const int total = ToInt(size > start ? size - start : 0);
    for (size_t p = walk; bytes != nullptr && p < size && !keys.AllMet();) {
        const size_t advance = TakeKeyAt(bytes, size, p, target, keys);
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
