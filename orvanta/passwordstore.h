#pragma once
// The application log-in passwords of the two user types, kept in the profile only as salted
// hashes. A value in the older scrambled form (the value name, then the scrambled password)
// is still accepted once and is replaced by a hash as soon as it has been checked.

#include <QByteArray>
#include <QString>

// XORs byte j of the buffer with byte j mod 4 of the scrambling key, in place; returns length.
int ScramblePassword(char* buffer, int length);

// The hash of the Administrator's built-in password, used while the profile holds no password
// for that type. The profile value "AdministratorDefaultPassword" (a hash) overrides it.
QString AdministratorDefaultPasswordHash();

// True when the password is the one stored for the profile value name (or the built-in one of
// its mode while none is stored: empty for mode 0, AdministratorDefaultPassword for mode 1).
// A matching value of the old scrambled form is rewritten as a hash at once. False for every
// password while the profile's file exists but cannot be read whole.
bool CheckLogInPassword(const QString& valueName, int mode, const QString& password);

// Stores the password for the value name as a hash; false, with the cause when asked, when it
// could not be hashed or the profile could not be written.
bool StoreLogInPassword(const QString& valueName, const QString& password,
                        QString* cause = nullptr);
