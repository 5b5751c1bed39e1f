#include "orvanta/platform/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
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
    return true;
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
    return Profile().fileName();
}
