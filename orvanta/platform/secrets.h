#pragma once
// Protected secrets and password hashes.
//
// A secret that must be read back (a remote-access password) is sealed with a per-user random
// key kept in a file only the user may read (0600); the sealed form is text that can go into
// the profile. A password that only needs checking is kept as a salted one-way hash.

#include <QByteArray>
#include <QString>
#include <optional>

// Path of the per-user key file (created on first use). A key file that holds no key (empty,
// of another length) is replaced by a new key at the next seal: what the lost key sealed
// cannot be opened any more.
QString SecretKeyPath();

// Seals a secret: base64 of nonce and ciphertext. Empty on a failure to read or write the key
// file; keyError, when given, then holds its cause ("Permission denied", "File too large").
QString ProtectSecret(const QByteArray& plain, QString* keyError = nullptr);
// Opens a sealed secret; nothing when it was not sealed with this user's key or is damaged.
std::optional<QByteArray> UnprotectSecret(const QString& sealed);

// Salted hash of a password, as a self-describing text (algorithm, parameters, salt, hash).
QString HashPassword(const QString& password);
// True when the password matches the hash; false for a malformed hash.
bool VerifyPassword(const QString& hash, const QString& password);
// True when the text has the form HashPassword writes.
bool IsPasswordHash(const QString& text);
