/*
 * Accepts the runtime folder the environment names only after lstat has shown its kind, owner and
 * mode.
 */
#include "orvanta/platform/runtimefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

bool IsOwnPrivateFolder(const QString& path) {
    struct stat info {};
    // No bit of 077 may be set: 0700 passes, 0750 does not.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString OwnRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return IsOwnPrivateFolder(runtime) ? runtime : QString();
}
