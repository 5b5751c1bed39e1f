#include "orvanta/platform/privatefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "orvanta/platform/runtimefolder.h"

namespace {

constexpr char kPrefix[] = "orvanta-";
constexpr size_t kRandomLength = 6;  // the X's of mkdtemp's template
// Folders inside a folder removed: pictures lie at its top; deeper is no folder of ours.
constexpr int kDeepest = 8;
// Makings in a row that another start's removal may take before the folder is given up.
constexpr int kMakeTries = 3;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool LockNow(int fd) {
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// The names in the folder open at fd, but "." and "..".
std::vector<std::string> NamesIn(int fd) {
    std::vector<std::string> names;
    const int own = ::dup(fd);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Removes what the folder open at fd holds. Each name is removed as what it is: a link as a
// link, never what it names; a folder is entered through a descriptor opened without following
// a link.
void RemoveContents(int fd, int depth) {
    for (const std::string& name : NamesIn(fd)) {
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(fd, name.c_str(), 0);
            continue;
        }
        if (depth >= kDeepest)
            continue;
        const int inner = ::openat(fd, name.c_str(), kFolderFlags);
        if (inner < 0)
            continue;
        RemoveContents(inner, depth + 1);
        ::close(inner);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
}

// A name a folder of this kind is made under: the prefix and mkdtemp's six letters or digits.
bool IsFolderName(const std::string& name) {
    const size_t prefix = std::strlen(kPrefix);
    if (name.size() != prefix + kRandomLength || name.compare(0, prefix, kPrefix) != 0)
        return false;
    for (size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the folders of this kind in base that are this user's and that no one holds.
void RemoveLeftoversIn(const QString& base) {
    const int folder = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    for (const std::string& name : NamesIn(folder)) {
        if (!IsFolderName(name))
            continue;
        struct stat entry {};
        if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(entry.st_mode) || entry.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(folder, name.c_str(), kFolderFlags);
        if (fd < 0)
            continue;
        struct stat opened {};
        // The folder looked at, still this user's, and not held by the copy that uses it.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == entry.st_dev &&
            opened.st_ino == entry.st_ino && opened.st_uid == ::geteuid() && LockNow(fd)) {
            RemoveContents(fd, 0);
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }
    ::close(folder);
}

}  // namespace

PrivateFolder::PrivateFolder() = default;

PrivateFolder::~PrivateFolder() {
    if (m_fd < 0)
        return;
    // Removed under its lock, which goes with the descriptor.
    RemoveContents(m_fd, 0);
    ::rmdir(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

QString PrivateFolder::Base() {
    const QString runtime = OwnRuntimeFolder();
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString PrivateFolder::Path(QString* cause) {
    for (int attempt = 0; m_fd < 0 && attempt < kMakeTries; ++attempt) {
        // Made with mode 700 under a name of random letters, never taken over when something
        // stands there already.
        QByteArray name =
            QFile::encodeName(QDir(Base()).filePath(QLatin1String(kPrefix))) +
            QByteArray(int(kRandomLength), 'X');
        if (!::mkdtemp(name.data())) {
            if (cause)
                *cause = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        const int fd = ::open(name.constData(), kFolderFlags);
        struct stat info {};
        // Another start's removal of leftovers may have taken the new folder before its lock.
        if (fd >= 0 && LockNow(fd) && ::fstat(fd, &info) == 0 && info.st_nlink > 0) {
            m_fd = fd;
            m_path = QFile::decodeName(name);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_fd < 0) {
        if (cause)
            *cause = QString::fromLocal8Bit(std::strerror(EAGAIN));
        return {};
    }
    return m_path + QLatin1Char('/');
}

void PrivateFolder::RemoveLeftovers() {
    const QString runtime = OwnRuntimeFolder();
    const QString temporary = QDir::tempPath();
    if (!runtime.isEmpty())
        RemoveLeftoversIn(runtime);
    if (temporary != runtime)
        RemoveLeftoversIn(temporary);
}
