#include "orvanta/platform/profile.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

#include "orvanta/platform/wholefile.h"

namespace {

QString Key(const QString& section, const QString& entry) {
    return section + '/' + entry;
}

// The company key and the program's name, under which every value lives.
struct Profile : QSettings {
    Profile() : QSettings(QStringLiteral("Mivotech"), QStringLiteral("Orvanta")) {}
};

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The profile holds the log-in password hashes and the sealed remote-access password, so its
// folder and file are the owner's alone. The folder is made private before the file is first
// written, so the file is never readable by others, not even for a moment. False, with the
// folder and why, when it could not be made.
bool PrepareFolder(const QString& file, QString* cause) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!MakeFolders(folder, cause))
        return false;
    if (QFile::permissions(folder) != kOwnerFolder)
        QFile::setPermissions(folder, kOwnerFolder);
    return true;
}

enum class FileKind { kNone, kRegular, kReadOnly, kOther };

// What stands where the profile's file belongs: nothing, a regular file its owner may write,
// one its owner made read-only, or something else (a folder).
FileKind KindOf(const QString& file) {
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return FileKind::kNone;
    if (!S_ISREG(info.st_mode))
        return FileKind::kOther;
    return info.st_mode & S_IWUSR ? FileKind::kRegular : FileKind::kReadOnly;
}

// Sets the value at key, or removes it for none.
void Put(QSettings& profile, const QString& key, const std::optional<QVariant>& value) {
    if (value)
        profile.setValue(key, *value);
    else
        profile.remove(key);
}

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the file could not be written: Qt tells no cause, so a write of the file's present
// size and more is tried beside it, which meets what Qt met (a read-only file system, a full
// disk, a file too large).
QString WriteCause(const QString& file) {
    const QString cause = SaveAttemptCause(file, QFileInfo(file).size() + 1);
    return cause.isEmpty() ? QStringLiteral("The file could not be written") : cause;
}

void SetCause(QString* cause, const QString& text) {
    if (cause)
        *cause = text;
}

struct Owner {
    uid_t user = 0;
    gid_t group = 0;
};

// Whether the process has the right to give a file any owner (the superuser has).
bool MayChangeOwners() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_TO_INDEX(CAP_CHOWN)].effective & CAP_TO_MASK(CAP_CHOWN));
}

// The owner a save must leave on the file: the file's own, or for a new file its folder's (a
// superuser running with a user's home writes the user's profile, which stays the user's). Qt
// writes the file anew and renames it into place, so the new file is the writer's until it is
// given back. Nothing, with the cause, when this process could not give it back: a save then
// is refused rather than leave the file another user's.
std::optional<Owner> OwnerToKeep(const QString& file, QString* cause) {
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 &&
        ::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &info) != 0) {
        SetCause(cause, SystemText(errno));
        return std::nullopt;
    }
    const Owner owner{info.st_uid, info.st_gid};
    // A file the process makes is its own: another owner takes the right to change owners.
    if (owner.user != ::geteuid() && !MayChangeOwners()) {
        SetCause(cause, SystemText(EPERM));
        return std::nullopt;
    }
    return owner;
}

// Gives the written file the owner it had, and its group where the writer may (a group the
// writer is not in stays the writer's own); false, with the cause, when the owner could not be
// given back. Never through a link: the folder's owner could have put one in the file's place
// since the write, and the superuser would give away what it names.
bool GiveBack(const QString& file, const Owner& owner, QString* cause) {
    const QByteArray name = QFile::encodeName(file);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0 && info.st_uid == owner.user) {
        if (info.st_gid != owner.group) {
            [[maybe_unused]] const int kept = ::lchown(name.constData(), uid_t(-1), owner.group);
        }
        return true;
    }
    if (::lchown(name.constData(), owner.user, owner.group) == 0)
        return true;
    SetCause(cause, SystemText(errno));
    return false;
}

// Sets the value at key (removes it for none) and writes the profile out; false, with the
// cause, when the profile could not be written.
bool Store(const QString& key, const std::optional<QVariant>& value, QString* cause) {
    Profile profile;
    const QString file = profile.fileName();
    if (!PrepareFolder(file, cause))
        return false;
    // A file its owner made read-only is not written: as the superuser the write would go
    // through, and the file would lose its mode.
    if (KindOf(file) == FileKind::kReadOnly) {
        SetCause(cause, SystemText(EACCES));
        return false;
    }
    const std::optional<Owner> owner = OwnerToKeep(file, cause);
    if (!owner)
        return false;
    const std::optional<QVariant> before =
        profile.contains(key) ? std::optional(profile.value(key)) : std::nullopt;
    Put(profile, key, value);
    profile.sync();
    if (profile.status() != QSettings::NoError) {
        SetCause(cause, WriteCause(file));
        // Qt keeps a change it could not write for every later read of this run: the old
        // value is put back, so that what is read is what the file holds.
        Put(profile, key, before);
        return false;
    }
    if (KindOf(file) == FileKind::kRegular && QFile::permissions(file) != kOwnerFile)
        QFile::setPermissions(file, kOwnerFile);
    return GiveBack(file, *owner, cause);
}

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    bool ok = false;
    const int value = Profile().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value, QString* cause) {
    return Store(Key(section, entry), QVariant(value), cause);
}

QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue) {
    return Profile().value(Key(section, entry), defaultValue).toString();
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value,
                        QString* cause) {
    return Store(Key(section, entry), QVariant(value), cause);
}

bool ProfileHasEntry(const QString& section, const QString& entry) {
    return Profile().contains(Key(section, entry));
}

bool RemoveProfileEntry(const QString& section, const QString& entry) {
    return Store(Key(section, entry), std::nullopt, nullptr);
}

QString ProfileFilePath() {
    // Where QSettings keeps the file of the company and the program (the user's native format),
    // worked out as it does: a QSettings made to ask reads the file at once, which waits for
    // ever on a named pipe in its place.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Mivotech/Orvanta.conf");
}

QString ProfileReadFault() {
    const QString file = ProfileFilePath();
    const QByteArray name = QFile::encodeName(file);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        const int failure = errno;
        // No file is a fresh profile; a link in its place whose target is missing is not.
        if ((failure == ENOENT || failure == ENOTDIR) && ::lstat(name.constData(), &info) != 0)
            return {};
        return SystemText(failure);  // a dangling or looping link, a folder on the way that
                                     // may not be looked into
    }
    // Anything else in the file's place (a folder, a pipe, a device) holds no settings that
    // can be read, and is not opened: a pipe's read would wait for a writer.
    if (S_ISDIR(info.st_mode))
        return SystemText(EISDIR);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("Not a regular file");
    // Read as Qt reads it, whole; only the outcome is kept.
    std::string bytes;
    QString error;
    const FileResult read =
        ReadWholeFile(file, std::numeric_limits<qint64>::max(), &bytes, &error);
    return read == FileResult::kDone ? QString() : error;
}
