/*
 * Gives each test a directory of its own under the system's temporary one, removed again with all
 * it holds, and reads, probes and makes the picture files that tests compare.
 */
#include "halvoranlink/pictures/tests/picturetestfolder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace picturetest {

TestFolder::TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pictures-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a test folder");
    path_ = pattern + "/";
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // The error_code form does not throw on a failed removal, as a destructor must not.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TestFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    // Links are not followed, so a dangling link still counts as existing.
    return std::filesystem::symlink_status(path, ignored).type() !=
           std::filesystem::file_type::not_found;
}

std::vector<uint8_t> JpegLikeBytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(std::max<size_t>(size, 4));
    // Wraps at 256: with seed 1, byte 8 is 249 and byte 9 is 24.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 31 + seed);
    bytes[0] = 0xFF, bytes[1] = 0xD8;
    bytes[bytes.size() - 2] = 0xFF, bytes[bytes.size() - 1] = 0xD9;
    return bytes;
}

}  // namespace picturetest
