/*
 * Writes a file under a unique temporary name and renames it once complete. Create opens it,
 * Append may run many times, and Commit ends the writing. Until Commit succeeds the destructor
 * deletes the temporary file, so dropping the object is how a picture is abandoned.
 */
#include "halvoranlink/pictures/picturefile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace halvoranlink {

std::string SystemMessage(int error) {
    char buffer[256];
    // The GNU form returns the message, which need not be in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::unique_ptr<PictureFile> PictureFile::Create(const std::string& path, std::string& error) {
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".XXXXXX";
    // mkostemp overwrites the six X characters in place, so the name needs a writable,
    // zero-terminated buffer.
    name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemMessage(errno);
        return nullptr;
    }
    return std::unique_ptr<PictureFile>(new PictureFile(path, name.data(), fd));
}

PictureFile::PictureFile(std::string path, std::string temporaryPath, int fd)
    : path_(std::move(path)), temporaryPath_(std::move(temporaryPath)), fd_(fd) {}

PictureFile::~PictureFile() {
    CloseDescriptor();
    if (!committed_)
        unlink(temporaryPath_.c_str());
}

void PictureFile::CloseDescriptor() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

bool PictureFile::Append(const uint8_t* bytes, size_t size, std::string& error) {
    // write may take fewer bytes than asked: with 1000 given and 600 taken, the loop goes on with
    // the last 400.
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk.
            error = SystemMessage(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

bool PictureFile::Commit(std::string& error) {
    // EINVAL means the file does not support syncing, which does not spoil the picture.
    if (fsync(fd_) != 0 && errno != EINVAL) {
        error = SystemMessage(errno);
        return false;
    }
    const int closed = close(fd_);
    // Cleared even when close failed, so the destructor cannot close a number that another open
    // may have reused.
    fd_ = -1;
    if (closed != 0) {
        error = SystemMessage(errno);
        return false;
    }
    if (rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        error = SystemMessage(errno);
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace halvoranlink
