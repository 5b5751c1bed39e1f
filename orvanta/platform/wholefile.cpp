// Whole files on disk: a file read, and a file replaced through a temporary file beside it.

#include "orvanta/platform/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Not an error of the system's: the place holds something other than a regular file.
constexpr int kNotRegularFile = -1;

QString SystemReason(int error) {
    if (error == kNotRegularFile)
        return QStringLiteral("Not a regular file");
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

// A save that cannot start: the place itself refuses it (no such folder, not permitted, not a
// regular file), or the system gives a cause of its own ("Read-only file system"). Either way
// the cause is named.
FileResult Refused(int error, QString* message) {
    *message = SystemReason(error);
    switch (error) {
        case kNotRegularFile:
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
        case EISDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return FileResult::kCannotOpen;
        default:
            return FileResult::kFailed;
    }
}

// Where a save of name goes, and with which mode: a link's file, keeping its mode, or a new
// file of the owner's alone. 0, or the error that keeps name from being written:
// kNotRegularFile for something that is not a regular file (nothing may be put in its place).
int SaveTarget(const QByteArray& name, std::string* target, mode_t* mode) {
    char resolved[PATH_MAX];
    if (!::realpath(name.constData(), resolved)) {
        *target = name.toStdString();
        *mode = 0600;
        return errno == ENOENT ? 0 : errno;
    }
    // The file itself is not opened for this: a device's open may act, a pipe's would wait.
    const Descriptor existing(::open(resolved, O_PATH | O_CLOEXEC));
    if (existing.get() < 0)
        return errno;
    struct stat info {};
    if (!IsRegularFile(existing.get(), &info))
        return S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
    if (::access(resolved, W_OK) != 0)
        return errno;
    *target = resolved;
    *mode = info.st_mode & 0777;
    return 0;
}

// A new temporary file beside where a save of path goes, its owner's alone from its creation
// (a file may hold codes, passwords or a key): its descriptor and name, the file it is to
// replace and that file's mode; or the error that keeps the save from starting.
struct Beside {
    int fd = -1;
    int error = 0;
    std::string name;
    std::string target;
    mode_t mode = 0600;
};

Beside CreateBeside(const QString& path) {
    Beside beside;
    beside.error = SaveTarget(QFile::encodeName(path), &beside.target, &beside.mode);
    if (beside.error)
        return beside;
    beside.name = beside.target + ".XXXXXX";
    beside.fd = ::mkostemp(beside.name.data(), O_CLOEXEC);
    if (beside.fd < 0)
        beside.error = errno;
    return beside;
}

// Gives the file its mode (only now: it replaces a file of that mode), writes every byte,
// commits them to disk and closes it; 0 or the error of the step that failed.
int FillAndCommit(Descriptor* file, mode_t mode, std::string_view bytes) {
    int failure = ::fchmod(file->get(), mode) == 0 ? 0 : errno;
    if (!failure)
        failure = WriteAll(file->get(), bytes);
    if (!failure && ::fsync(file->get()) != 0)
        failure = errno;
    if (const int closed = file->Close(); !failure)
        failure = closed;
    return failure;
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
    if (file.get() < 0 || !IsRegularFile(file.get(), &info)) {
        *error = SystemReason(file.get() < 0 ? errno : kNotRegularFile);
        return FileResult::kCannotOpen;
    }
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
    Beside beside = CreateBeside(path);
    if (beside.error)
        return Refused(beside.error, error);
    Descriptor file(beside.fd);
    TemporaryName temporary(beside.name);
    int failure = FillAndCommit(&file, beside.mode, bytes);
    if (!failure && ::rename(temporary.name().c_str(), beside.target.c_str()) != 0)
        failure = errno;
    if (failure)
        return Failed(failure, error);
    temporary.Keep();
    return FileResult::kDone;
}

QString SaveAttemptCause(const QString& path, qint64 size) {
    Beside beside = CreateBeside(path);
    if (beside.error)
        return SystemReason(beside.error);
    Descriptor file(beside.fd);
    const TemporaryName temporary(beside.name);
    if (const int failure = FillAndCommit(&file, beside.mode, std::string(size_t(size), '\0')))
        return SystemReason(failure);
    return {};
}

void GiveOwnerOfFolder(const QString& path) {
    struct stat info {};
    const QString folder = QFileInfo(path).absolutePath();
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && info.st_uid != ::geteuid()) {
        // Not through a link: the folder's owner could have put one in the place meanwhile.
        [[maybe_unused]] const int given =
            ::lchown(QFile::encodeName(path).constData(), info.st_uid, info.st_gid);
    }
}

bool MakeFolders(const QString& folder, QString* error) {
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // Each folder from the root down: the first one missing is made, and all below it.
    qsizetype at = 0;
    while (at >= 0) {
        at = absolute.indexOf(QLatin1Char('/'), at + 1);
        const QString part = at < 0 ? absolute : absolute.left(at);
        const QByteArray name = QFile::encodeName(part);
        struct stat info {};
        if (::stat(name.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            errno = ENOTDIR;
        } else if (errno == ENOENT && ::mkdir(name.constData(), 0777) == 0) {
            GiveOwnerOfFolder(part);
            continue;
        } else if (errno == EEXIST) {
            continue;  // made by another process meanwhile
        }
        if (error)
            *error = part + QStringLiteral(": ") + SystemReason(errno);
        return false;
    }
    return true;
}
