#include "orvanta/platform/secrets.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <string_view>

#include "orvanta/platform/wholefile.h"

namespace {

using SecretKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// What the key file held: a key, nothing (no file), or bytes that are no key (empty, of
// another length), which can open nothing and may be replaced.
struct StoredKey {
    std::optional<SecretKey> key;
    bool replaceable = false;
    QString error;  // why a file there could not be read
};

StoredKey ReadKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, !file.exists(), file.errorString()};
    const QByteArray bytes = file.readAll();
    if (bytes.size() != qsizetype(crypto_secretbox_KEYBYTES))
        return {std::nullopt, true, QString()};
    SecretKey key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return {key, false, QString()};
}

// A key is used only once it is on disk whole (a new file is its owner's alone): one sealed
// with a key that was not stored could never be opened again.
std::optional<SecretKey> CreateKey(const QString& path, QString* error) {
    SecretKey key;
    crypto_secretbox_keygen(key.data());
    if (!MakeFolders(QFileInfo(path).absolutePath(), error))
        return std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
    if (WriteWholeFile(path, bytes, error) != FileResult::kDone)
        return std::nullopt;
    GiveOwnerOfFolder(path);
    return key;
}

// The key; without one, error says why the key file gave none.
std::optional<SecretKey> UserKey(bool create, QString* error) {
    if (!SodiumReady()) {
        *error = QStringLiteral("The cryptography library could not be started");
        return std::nullopt;
    }
    const QString path = SecretKeyPath();
    StoredKey stored = ReadKey(path);
    if (!stored.key && !stored.replaceable)
        *error = stored.error;
    if (stored.key || !create || !stored.replaceable)
        return stored.key;
    // What a lost key sealed cannot be opened any more: a new key seals what comes next.
    return CreateKey(path, error);
}

}  // namespace

QString SecretKeyPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(folder).filePath(QStringLiteral("Mivotech/Orvanta/secret.key"));
}

QString ProtectSecret(const QByteArray& plain, QString* keyError) {
    QString error;
    const auto key = UserKey(true, &error);
    if (!key) {
        if (keyError)
            *keyError = error;
        return {};
    }
    QByteArray out(
        qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key->data());
    return QString::fromLatin1(out.toBase64());
}

std::optional<QByteArray> UnprotectSecret(const QString& sealed) {
    const auto decoded =
        QByteArray::fromBase64Encoding(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < overhead)
        return std::nullopt;
    QString error;
    const auto key = UserKey(false, &error);
    if (!key)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(decoded.decoded.size()) - crypto_secretbox_NONCEBYTES,
            nonce, key->data()) != 0)
        return std::nullopt;
    return plain;
}

QString HashPassword(const QString& password) {
    if (!SodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& hash, const QString& password) {
    if (!SodiumReady() || !IsPasswordHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool IsPasswordHash(const QString& text) {
    return text.size() < qsizetype(crypto_pwhash_STRBYTES) &&
           text.startsWith(QStringLiteral("$argon2"));
}
