#include "halvoranlink/upgrade/firmwarefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/upgrade/upgradetargets.h"

namespace halvoranlink {

namespace {

constexpr size_t kMaxSystemMessage = 1020;

class FileHandle {
public:
    // The open itself never waits: a named pipe without a writer would hold it for good.
    explicit FileHandle(const char* path)
        : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

int SystemFailure(int error) {
    std::string text = std::strerror(error);
    if (text.size() > kMaxSystemMessage)
        text.resize(kMaxSystemMessage);
    SetLinkErrorText(LINK_ERROR_NONE, text);
    return kUpgradeFileError;
}

}  // namespace

int ReadFirmwareFile(const char* path, size_t maxSize, std::vector<uint8_t>& image) {
    image.clear();
    if (path == nullptr || *path == '\0') {
        SetLinkError(LINK_ERROR_CANNOT_OPEN_FILE);
        return kUpgradeFileError;
    }
    FileHandle file(path);
    struct stat info {};
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0) {
        SetLinkError(LINK_ERROR_CANNOT_OPEN_FILE);
        return kUpgradeFileError;
    }
    // Only a regular file is an image: a pipe or a device would make the read wait on, or
    // deliver, whatever its other side does. The type is that of what was opened, a link
    // followed. A folder keeps the system's own message.
    if (S_ISDIR(info.st_mode))
        return SystemFailure(EISDIR);
    if (!S_ISREG(info.st_mode)) {
        SetLinkError(LINK_ERROR_CANNOT_OPEN_FILE);
        return kUpgradeFileError;
    }
    // Read until the end of the file or maxSize bytes; a file that changes length meanwhile
    // gives what could be read.
    image.resize(maxSize);
    size_t filled = 0;
    while (filled < maxSize) {
        const ssize_t n = ::read(file.fd(), image.data() + filled, maxSize - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            image.clear();
            return SystemFailure(error);
        }
        if (n == 0)
            break;
        filled += size_t(n);
    }
    image.resize(filled);
    image.shrink_to_fit();
    return kUpgradeDone;
}

}  // namespace halvoranlink
