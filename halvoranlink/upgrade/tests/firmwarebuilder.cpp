/*
 * Builds firmware images in memory and puts them on disk for the tests. A header list, either from
 * SuitingHeader or changed by a test, goes into MakeFirmware, and TempFolder writes the resulting
 * bytes to a file whose path can be handed to the code under test. The folder and its files last
 * only as long as the TempFolder object.
 */
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>


namespace upgradetest {

std::vector<uint8_t> MakeFirmware(size_t size, size_t headerAt,
                                  const std::vector<std::string>& strings) {
    std::vector<uint8_t> bytes(size);
    // The values run from 1 to 250, so the only zeros are those of the header. The i / 251 term
    // shifts the pattern: byte 0 is 1, byte 251 is 9.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(1 + (i * 7 + i / 251) % 250);
    size_t at = headerAt;
    for (const std::string& s : strings) {
        // i runs one past the text to write the closing zero.
        for (size_t i = 0; i <= s.size() && at < size; ++i, ++at)
            bytes[at] = i < s.size() ? uint8_t(s[i]) : 0;
    }
    return bytes;
}

const TargetTags& TagsOf(int type) {
    static const TargetTags tags[] = {
        {"PLATFORM=HAL32", "FAMILY=CP", "PRODUCT=HLV", "SWversion=1.1.51.0"},
        {"PLATFORM=HAL32", "FAMILY=KP", "PRODUCT=HLV", "SWversion=1.1.51.0"},
        {"PLATFORM=HAL8", "FAMILY=KP", "PRODUCT=HLV", "SWversion=1.1.51.0"},
        {"PLATFORM=HAL32", "FAMILY=EXT", "PRODUCT=HLV", "SWversion=1.0.0.0"},
        {"PLATFORM=HAL8", "FAMILY=WEX", "PRODUCT=HLV", "SWversion=1.0.0.0"},
        {"PLATFORM=HRF", "FAMILY=RFM", "PRODUCT=HRF", "SWversion=2.61.0.0"},
        {"PLATFORM=HAL32", "FAMILY=VOI", "PRODUCT=HVM", "SWversion=1.1.52.0"},
    };
    // type indexes the table directly and must be 0 to 6.
    return tags[type];
}

std::vector<std::string> SuitingHeader(int type) {
    // The platform string has to lead, because the key walk begins behind it.
    const TargetTags& t = TagsOf(type);
    return {t.platform, t.family, t.product, "MinHWversion=1.0", "MaxHWversion=3.2", t.software,
            "PROTECT=1"};
}

TempFolder::TempFolder() {
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own that can be
    // changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "upgradetest.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The stream closes as the function returns, so the bytes are flushed before the caller opens
    // the file.
    return file;
}

}  // namespace upgradetest
