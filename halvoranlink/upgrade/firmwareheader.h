#pragma once
// The firmware header inside a firmware or voice-map file: a run of zero-terminated strings
// that begins with the target's PLATFORM string, followed by key strings in any order.
//
// Both steps are pure functions of the bytes: they never look past size, take a string that
// runs to the end of the buffer as ending there, and read version numbers themselves (digits
// only, bounded), so a file of any content is refused with a result and nothing more.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "halvoranlink/upgrade/upgradetargets.h"

namespace halvoranlink {

// Parts of the upload, and the step at which the header search reports progress.
inline constexpr size_t kUpgradePartSize = 8183;
inline constexpr size_t kNoHeader = static_cast<size_t>(-1);

// Called with (position, total) while the header is searched and read (phase 0).
using HeaderProgress = std::function<void(int position, int total)>;

// The string at position: up to its zero, or to the end of the buffer.
std::string_view StringAt(const uint8_t* bytes, size_t size, size_t position);

// Reads count numbers separated by '.' at the front of text (at most 9 digits each); false
// when text does not begin that way.
bool ReadVersion(std::string_view text, int count, int* out);

// The position just after the terminating zero of the PLATFORM string; kNoHeader when it is
// not in the searched range (forwards from the search start; for the voice module backwards
// from the end down to it).
size_t FindFirmwareHeader(const uint8_t* bytes, size_t size, const UpgradeTarget& target,
                          const HeaderProgress& progress);

// Checks the key strings from walk on. Returns kUpgradeDone or 5 to 8. With skipKeys the
// keys are not required and the versions not checked, but a FAMILY or PRODUCT string of
// another target still refuses the file.
int CheckFirmwareHeader(const uint8_t* bytes, size_t size, size_t walk,
                        const UpgradeTarget& target, bool skipKeys,
                        const HeaderProgress& progress);

}  // namespace halvoranlink
