#include "orvanta/passwordstore.h"

#include "orvanta/buildsettings.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"

namespace {

// The key of the older scrambled form.
constexpr char kScrambleKey[4] = {'M', 'v', 't', 'c'};

const QString kAdministratorDefaultEntry = QStringLiteral("AdministratorDefaultPassword");

// Compares with a value of the old form: the value name followed by the scrambled password.
bool MatchesScrambled(const QString& stored, const QString& valueName, const QString& password) {
    QByteArray rest = stored.mid(valueName.size()).toLatin1();
    ScramblePassword(rest.data(), int(rest.size()));
    return rest == password.toLatin1() && QString::fromLatin1(rest) == password;
}

}  // namespace

int ScramblePassword(char* buffer, int length) {
    for (int j = 0; j < length; ++j) buffer[j] = char(buffer[j] ^ kScrambleKey[j % 4]);
    return length;
}

QString AdministratorDefaultPasswordHash() {
    const QString stored = GetProfileString(kProfileSection, kAdministratorDefaultEntry);
    return IsPasswordHash(stored) ? stored : QString::fromLatin1(AdministratorDefaultPassword);
}

bool CheckLogInPassword(const QString& valueName, int mode, const QString& password) {
    // A profile that cannot be read is no fresh one: neither its stored passwords nor the
    // factory ones open it.
    if (!ProfileReadFault().isEmpty())
        return false;
    if (!ProfileHasEntry(kProfileSection, valueName)) {
        if (mode == 0)
            return password.isEmpty();
        return VerifyPassword(AdministratorDefaultPasswordHash(), password);
    }
    const QString stored = GetProfileString(kProfileSection, valueName);
    if (IsPasswordHash(stored))
        return VerifyPassword(stored, password);
    if (!stored.startsWith(valueName) || !MatchesScrambled(stored, valueName, password))
        return false;
    StoreLogInPassword(valueName, password);
    return true;
}

bool StoreLogInPassword(const QString& valueName, const QString& password, QString* cause) {
    const QString hash = HashPassword(password);
    if (hash.isEmpty()) {
        if (cause)
            *cause = QStringLiteral("The password could not be hashed");
        return false;
    }
    return WriteProfileString(kProfileSection, valueName, hash, cause);
}
