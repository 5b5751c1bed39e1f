// Whole files on disk: a file read, and a file replaced through a temporary file beside it.

#include "orvanta/platform/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kReadChunk = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; 0, or the error of the close (a write the system had kept back may fail
    // there).
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// A temporary file that is removed again unless it was put in place.
class TemporaryName {
public:
    explicit TemporaryName(std::string name) : m_name(std::move(name)) {}
    ~TemporaryName() {
        if (!m_kept)
            ::unlink(m_name.c_str());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::string& name() const { return m_name; }
    void Keep() { m_kept = true; }

private:
    std::string m_name;
    bool m_kept = false;
};

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsRegularFile(int fd, struct stat* info) {
    return ::fstat(fd, info) == 0 && S_ISREG(info->st_mode);
}

// Writes every byte; 0 or the error of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += size_t(n);
    }
    return 0;
}

// A save that cannot start: the place itself refuses it (no such folder, not permitted), or
// the system gives a cause of its own to name ("Read-only file system").
constexpr int kRefused = -1;

int RefusedOrCause(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return kRefused;
        default:
            return error;
    }
}

// Where a save of name goes, and with which mode: a link's file, keeping its mode, or a new
// file of the owner's alone. 0, or kRefused when name stands for something that is not a
// regular file or that may not be written (nothing may be put in its place), or the system's
// error that keeps it from being written.
int SaveTarget(const QByteArray& name, std::string* target, mode_t* mode) {
    char resolved[PATH_MAX];
    if (!::realpath(name.constData(), resolved)) {
        *target = name.toStdString();
        *mode = 0600;
        return errno == ENOENT ? 0 : kRefused;
    }
    // The file itself is not opened for this: a device's open may act, a pipe's would wait.
    const Descriptor existing(::open(resolved, O_PATH | O_CLOEXEC));
    struct stat info {};
    if (existing.get() < 0 || !IsRegularFile(existing.get(), &info))
        return kRefused;
    if (::access(resolved, W_OK) != 0)
        return RefusedOrCause(errno);
    *target = resolved;
    *mode = info.st_mode & 0777;
    return 0;
}

FileResult Failed(int error, QString* message) {
    *message = SystemReason(error);
    return FileResult::kFailed;
}

}  // namespace

FileResult ReadWholeFile(const QString& path, qint64 limit, std::string* bytes, QString* error) {
    // The open does not wait: a named pipe without a writer would hold the window for good.
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || !IsRegularFile(file.get(), &info))
        return FileResult::kCannotOpen;
    if (info.st_size > limit)
        return FileResult::kTooLarge;
    // A file may grow meanwhile, and a file of the system's own may tell no size: the read
    // itself stops once past the limit.
    std::string content;
    content.reserve(size_t(info.st_size));
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = SystemReason(errno);
            return FileResult::kFailed;
        }
        if (n == 0)
            break;
        if (qint64(content.size()) + n > limit)
            return FileResult::kTooLarge;
        content.append(chunk.data(), size_t(n));
    }
    *bytes = std::move(content);
    return FileResult::kDone;
}

FileResult WriteWholeFile(const QString& path, std::string_view bytes, QString* error) {
    // A file may hold codes, passwords or a key: the temporary file is its owner's alone from
    // its creation, and takes the mode of the file it replaces only then.
    std::string target;
    mode_t mode = 0600;
    if (const int refusal = SaveTarget(QFile::encodeName(path), &target, &mode); refusal != 0)
        return refusal == kRefused ? FileResult::kCannotOpen : Failed(refusal, error);
    std::string pattern = target + ".XXXXXX";
    Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (file.get() < 0) {
        const int refusal = RefusedOrCause(errno);
        return refusal == kRefused ? FileResult::kCannotOpen : Failed(refusal, error);
    }
    TemporaryName temporary(pattern);
    int failure = ::fchmod(file.get(), mode) == 0 ? 0 : errno;
    if (!failure)
        failure = WriteAll(file.get(), bytes);
    if (!failure && ::fsync(file.get()) != 0)
        failure = errno;
    if (const int closed = file.Close(); !failure)
        failure = closed;
    if (!failure && ::rename(temporary.name().c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure)
        return Failed(failure, error);
    temporary.Keep();
    return FileResult::kDone;
}
