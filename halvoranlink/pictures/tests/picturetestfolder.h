#pragma once
// A fresh folder of its own for each test that writes pictures, removed afterwards, and what
// the tests look for in it.

#include <cstdint>
#include <string>
#include <vector>

namespace picturetest {

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

// Picture bytes between a JPEG's start and end markers, size bytes long (at least 4), varied
// by seed. The library does not decode pictures, so nothing more is needed.
std::vector<uint8_t> JpegLikeBytes(size_t size, uint8_t seed = 1);

}  // namespace picturetest
