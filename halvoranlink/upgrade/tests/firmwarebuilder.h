#pragma once
// Firmware files made by the tests: a byte pattern with a header of zero-terminated strings
// written at a chosen position.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace upgradetest {

// size bytes of a pattern with no zero in it; the strings, each followed by a zero, at
// headerAt (cut where the image ends).
std::vector<uint8_t> MakeFirmware(size_t size, size_t headerAt,
                                  const std::vector<std::string>& strings);

// The tag strings of each target type (0-6) as the panels expect them.
struct TargetTags {
    const char* platform;
    const char* family;
    const char* product;
    const char* software;  // "SWversion=" with the lowest version the target takes
};
const TargetTags& TagsOf(int type);

// A header that suits target type: its PLATFORM string and then every key.
std::vector<std::string> SuitingHeader(int type);

// Writes bytes to a new file in a temporary folder that goes with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace upgradetest
