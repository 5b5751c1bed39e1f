#include "orvanta/platform/profile.h"

#include <QSettings>

namespace {

QString Key(const QString& section, const QString& entry) {
    return section + '/' + entry;
}

// The company key and the program's name, under which every value lives.
struct Profile : QSettings {
    Profile() : QSettings(QStringLiteral("Mivotech"), QStringLiteral("Orvanta")) {}
};

}  // namespace

int GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
    bool ok = false;
    const int value = Profile().value(Key(section, entry)).toInt(&ok);
    return ok ? value : defaultValue;
}

void WriteProfileInt(const QString& section, const QString& entry, int value) {
    Profile().setValue(Key(section, entry), value);
}

QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue) {
    return Profile().value(Key(section, entry), defaultValue).toString();
}

void WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    Profile().setValue(Key(section, entry), value);
}

bool ProfileHasEntry(const QString& section, const QString& entry) {
    return Profile().contains(Key(section, entry));
}

void RemoveProfileEntry(const QString& section, const QString& entry) {
    Profile().remove(Key(section, entry));
}
