#include "orvanta/platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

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
// written, so the file is never readable by others, not even for a moment.
void PrepareFolder(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    if (QFile::permissions(folder) != kOwnerFolder)
        QFile::setPermissions(folder, kOwnerFolder);
}

// Applies a change and writes it out; false when the profile could not be written.
template <typename Change>
bool Store(Change change) {
    Profile profile;
    PrepareFolder(profile.fileName());
    change(profile);
    profile.sync();
    const QString file = profile.fileName();
    if (QFile::exists(file) && QFile::permissions(file) != kOwnerFile)
        QFile::setPermissions(file, kOwnerFile);
    return profile.status() == QSettings::NoError;
}

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    bool ok = false;
    const int value = Profile().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value) {
    return Store([&](QSettings& p) { p.setValue(Key(section, entry), value); });
}

QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue) {
    return Profile().value(Key(section, entry), defaultValue).toString();
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    return Store([&](QSettings& p) { p.setValue(Key(section, entry), value); });
}

bool ProfileHasEntry(const QString& section, const QString& entry) {
    return Profile().contains(Key(section, entry));
}

bool RemoveProfileEntry(const QString& section, const QString& entry) {
    return Store([&](QSettings& p) { p.remove(Key(section, entry)); });
}

QString ProfileFilePath() {
    return Profile().fileName();
}
