#include "orvanta/platform/privatefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A folder, not a link, of this user, that no one else may enter or change.
bool IsOwnPrivateFolder(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

PrivateFolder::PrivateFolder() = default;
PrivateFolder::~PrivateFolder() = default;

QString PrivateFolder::Base() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return IsOwnPrivateFolder(runtime) ? runtime : QDir::tempPath();
}

QString PrivateFolder::Path(QString* cause) {
    if (!m_folder || !m_folder->isValid()) {
        // The folder is made with mode 700 under a name of random letters, and never taken
        // over when something stands there already.
        const QString base = Base();
        m_folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("orvanta-")));
        if (!m_folder->isValid()) {
            if (cause)
                *cause = m_folder->errorString();
            return {};
        }
    }
    return m_folder->path() + QLatin1Char('/');
}
