#pragma once
// A picture file being written: the bytes go to a new file of a unique name beside the final
// one, which takes the final name only when the picture is complete. So a reader of the final
// name never sees half a picture, and a file or link already at the final name is replaced,
// never written through.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace halvoranlink {

class PictureFile {
public:
    // Creates "<path>.XXXXXX" (unique, owner only); nullptr with the system's message in error
    // when it cannot.
    static std::unique_ptr<PictureFile> Create(const std::string& path, std::string& error);
    // Removes the file unless it was committed.
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // Writes all size bytes; false with the system's message when the write failed.
    bool Append(const uint8_t* bytes, size_t size, std::string& error);
    // Flushes the file to disk and gives it the final name; on failure it is removed.
    bool Commit(std::string& error);

    const std::string& path() const { return path_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

private:
    PictureFile(std::string path, std::string temporaryPath, int fd);
    void CloseDescriptor();

    std::string path_;
    std::string temporaryPath_;
    int fd_ = -1;
    bool committed_ = false;
};

// The system's message for an errno value.
std::string SystemMessage(int error);

}  // namespace halvoranlink
