#include "orvanta/platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "orvanta/platform/profile.h"
#include "orvanta/platform/wholefile.h"

namespace {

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

}  // namespace

QString InstanceLock::ProfileFolder() {
    return QFileInfo(ProfileFilePath()).absolutePath();
}

InstanceLock::InstanceLock(QString folder) : m_folder(std::move(folder)) {}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Outcome InstanceLock::Acquire(QString* cause) {
    if (m_fd >= 0)
        return Outcome::kHeld;
    QString error;
    if (!MakeFolders(m_folder, &error)) {
        if (cause)
            *cause = error;
        return Outcome::kNoProfile;
    }
    // Opened for reading only: a profile on a read-only file system is locked all the same.
    const int fd = ::open(QFile::encodeName(m_folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (cause)
            *cause = SystemText(errno);
        return Outcome::kFailed;
    }
    MakePrivate(fd);
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int failure = errno;
        ::close(fd);
        if (failure == EWOULDBLOCK)
            return Outcome::kRunning;
        if (cause)
            *cause = SystemText(failure);
        return Outcome::kFailed;
    }
    m_fd = fd;
    return Outcome::kHeld;
}
