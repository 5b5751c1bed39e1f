#include "orvanta/platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "orvanta/platform/profile.h"
#include "orvanta/platform/runtimefolder.h"
#include "orvanta/platform/wholefile.h"

namespace {

constexpr char kLockName[] = "Orvanta.lock";
// Replacements of a lock file in a row before the lock is given up as not to be had.
constexpr int kLockTries = 3;

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Keeps the folder its owner's alone, as the profile's writers do; a folder of another owner
// (the superuser running with a user's home) is left as it is.
void MakePrivate(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
}

// Tries the lock without waiting: 0 when taken, else the system's error (EWOULDBLOCK: held).
int LockNow(int fd, int how) {
    int locked;
    do
        locked = ::flock(fd, how | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0 ? 0 : errno;
}

// A regular file of the folder's owner, or of this process's user where it could not be given
// away, that no one else may open: only its owner (and the superuser) can have it open.
bool IsOwnersAlone(const struct stat& file, const struct stat& folder) {
    return S_ISREG(file.st_mode) &&
           (file.st_uid == folder.st_uid || file.st_uid == ::geteuid()) &&
           (file.st_mode & 077) == 0;
}

int OpenLockFile(int folder) {
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(folder, kLockName, kFlags | O_CREAT, 0600);
    // A profile on a read-only file system is locked all the same, on the file that is there.
    if (fd < 0 && errno == EROFS)
        return ::openat(folder, kLockName, kFlags);
    return fd;
}

struct Taken {
    InstanceLock::Outcome outcome;
    int fd = -1;     // kHeld: the locked file
    int error = 0;   // kFailed: the cause
};

// The lock on the folder's lock file, made or replaced where none of the owner's alone is
// there.
Taken LockIn(int folder) {
    struct stat folderInfo {};
    if (::fstat(folder, &folderInfo) != 0)
        return {InstanceLock::Outcome::kFailed, -1, errno};
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        // What is no regular file (a link, a pipe, a device) is never opened.
        struct stat entry {};
        if (::fstatat(folder, kLockName, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(entry.st_mode)) {
            if (::unlinkat(folder, kLockName, 0) != 0 && errno != ENOENT)
                return {InstanceLock::Outcome::kFailed, -1, errno};
            continue;
        }
        const int fd = OpenLockFile(folder);
        if (fd < 0) {
            if (errno == ELOOP)
                continue;  // a link put there since the look: looked at again
            return {InstanceLock::Outcome::kFailed, -1, errno};
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            const int failure = errno;
            ::close(fd);
            return {InstanceLock::Outcome::kFailed, -1, failure};
        }
        if (!IsOwnersAlone(info, folderInfo)) {
            // A file that another user may have open is replaced. One of the owner's own with a
            // wider mode is replaced under its lock: a running copy may hold it.
            if (S_ISREG(info.st_mode) && info.st_uid == folderInfo.st_uid &&
                LockNow(fd, LOCK_EX) == EWOULDBLOCK) {
                ::close(fd);
                return {InstanceLock::Outcome::kRunning};
            }
            const bool removed = ::unlinkat(folder, kLockName, 0) == 0 || errno == ENOENT;
            const int failure = errno;
            ::close(fd);
            if (!removed)
                return {InstanceLock::Outcome::kFailed, -1, failure};
            continue;
        }
        // Made by the superuser run with a user's home: the user's, as the profile is.
        if (info.st_uid != folderInfo.st_uid) {
            [[maybe_unused]] const int given = ::fchown(fd, folderInfo.st_uid, folderInfo.st_gid);
        }
        if (const int failure = LockNow(fd, LOCK_EX)) {
            ::close(fd);
            if (failure == EWOULDBLOCK)
                return {InstanceLock::Outcome::kRunning};
            return {InstanceLock::Outcome::kFailed, -1, failure};
        }
        // A copy that replaced the file while this one opened it holds the new one.
        if (::fstat(fd, &info) == 0 && info.st_nlink > 0)
            return {InstanceLock::Outcome::kHeld, fd};
        ::close(fd);
    }
    return {InstanceLock::Outcome::kFailed, -1, EAGAIN};
}

// The earlier version's lock file, held by a running copy: it holds an exclusive lock on it,
// which a shared lock of this look cannot pass. Only a regular file of this user counts.
bool EarlierVersionRuns() {
    const QString path = InstanceLock::EarlierLockPath();
    if (path.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool running = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         info.st_uid == ::geteuid() && LockNow(fd, LOCK_SH) == EWOULDBLOCK;
    ::close(fd);  // the look's own lock goes with it
    return running;
}

}  // namespace

QString InstanceLock::ProfileFolder() {
    return QFileInfo(ProfileFilePath()).absolutePath();
}

QString InstanceLock::LockFilePath(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(kLockName));
}

QString InstanceLock::EarlierLockPath() {
    const QString runtime = OwnRuntimeFolder();
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QLatin1String(kLockName));
}

InstanceLock::InstanceLock(QString folder) : m_folder(std::move(folder)) {}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Outcome InstanceLock::Acquire(QString* cause, QString* failedPath) {
    if (m_fd >= 0)
        return Outcome::kHeld;
    const auto fail = [&](Outcome outcome, const QString& text, const QString& path) {
        if (cause)
            *cause = text;
        if (failedPath)
            *failedPath = path;
        return outcome;
    };
    QString error;
    if (!MakeFolders(m_folder, &error))
        return fail(Outcome::kNoProfile, error, m_folder);
    const int folder = ::open(QFile::encodeName(m_folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail(Outcome::kFailed, SystemText(errno), m_folder);
    MakePrivate(folder);
    const Taken taken = LockIn(folder);
    ::close(folder);
    if (taken.outcome == Outcome::kFailed)
        return fail(taken.outcome, SystemText(taken.error), LockFilePath(m_folder));
    if (taken.outcome != Outcome::kHeld)
        return taken.outcome;
    if (EarlierVersionRuns()) {
        ::close(taken.fd);
        return Outcome::kRunning;
    }
    m_fd = taken.fd;
    return Outcome::kHeld;
}
