/*
 * Traces a function of the link table back to the file it was loaded from and compares the version
 * in that file's name with the one compiled in. Run it after BindHalvoranLink: the no-op table
 * does not lead to the library.
 */
#include "orvanta/platform/libraryversion.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "orvanta/platform/linklibrary.h"
#include "orvanta_version.h"

QString LoadedLibraryFile() {
    Dl_info info{};
    if (Link().GetErrorString &&
        dladdr(reinterpret_cast<void*>(Link().GetErrorString), &info) && info.dli_fname) {
        const QString file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        if (!file.isEmpty())
            return file;
    }
    return QString::fromLatin1(kHalvoranLinkFile);
}

QString LibraryVersionOf(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const QString soname = QString::fromLatin1(kHalvoranLinkFile);
    // With libHalvoranLink.so.1.4.2 the text after ".so." starts at 19, giving "1.4.2". The added
    // dot keeps a name such as libHalvoranLink.so.12 from matching.
    if (name.startsWith(soname + QLatin1Char('.')))
        return name.mid(soname.lastIndexOf(QLatin1String(".so.")) + 4);
    return QStringLiteral(ORVANTA_VERSION_STRING);
}

bool CheckLibraryVersion(QString* error) {
    const QString file = LoadedLibraryFile();
    const QString version = LibraryVersionOf(file);
    const QString own = QStringLiteral(ORVANTA_VERSION_STRING);
    if (version == own)
        return true;
    *error = QStringLiteral(
                 "The link library %1 is version %2 (%3), but Orvanta %4 works only with the "
                 "library of its own version, %4.")
                 .arg(QString::fromLatin1(kHalvoranLinkFile), version, file, own);
    return false;
}
