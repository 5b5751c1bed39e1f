/*
 * Keeps the one table of function pointers through which the library is called. The table starts
 * out filled with no-ops; binding opens the library, looks the exports up into a fresh table and
 * installs it only when none is missing. One export list drives the struct, the no-ops and the
 * lookup, so a name added there reaches all three.
 */
#include "orvanta/platform/linklibrary.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <type_traits>

namespace {

// An export that does nothing and returns 0.
template <class F>
struct Noop;
// Takes R and A from the export's pointer type, so the no-op fits its table entry without a cast.
template <class R, class... A>
struct Noop<R (*)(A...)> {
    static R Call(A...) {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// Built on first use, so a call made before binding meets no-ops, not null pointers.
HalvoranLinkApi& Table() {
    static HalvoranLinkApi api = NoopLinkApi();
    return api;
}

// Opens the library; returns the handle or null with dlerror's text in *why.
void* OpenLibrary(const QString& path, QString* why) {
    QStringList tries;
    if (!path.isEmpty()) {
        tries << path;
    } else {
        tries << QDir(QCoreApplication::applicationDirPath()).filePath(kHalvoranLinkFile)
              << QString::fromLatin1(kHalvoranLinkFile);
    }
    for (const QString& file : tries) {
        // Only a name with a slash is tested here; the bare SONAME goes to dlopen, which searches
        // the system's library path.
        if (file.contains('/') && !QFileInfo::exists(file))
            continue;
        if (void* handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
            return handle;
        *why = QString::fromLocal8Bit(dlerror());
    }
    // Still empty when every candidate was skipped, as for a given path that does not exist.
    if (why->isEmpty())
        *why = QStringLiteral("%1: not found").arg(tries.join(QStringLiteral(", ")));
    return nullptr;
}

template <class Pointer>
bool Resolve(void* handle, const char* name, Pointer* out, QStringList* missing) {
    *out = reinterpret_cast<Pointer>(dlsym(handle, name));
    // Noted without stopping, so that one message can name all the missing exports.
    if (!*out)
        missing->append(QString::fromLatin1(name));
    return *out != nullptr;
}

void PumpEvents() {
    QCoreApplication::processEvents();
}

}  // namespace

HalvoranLinkApi NoopLinkApi() {
    HalvoranLinkApi api;
#define HALVORANLINK_NOOP(name) api.name = &Noop<decltype(api.name)>::Call;
    HALVORANLINK_EXPORTS(HALVORANLINK_NOOP)
#undef HALVORANLINK_NOOP
    return api;
}

const HalvoranLinkApi& Link() {
    return Table();
}

void SetLinkApi(const HalvoranLinkApi& api) {
    Table() = api;
}

bool BindHalvoranLink(QString* error, const QString& path) {
    QString why;
    void* handle = OpenLibrary(path, &why);
    if (!handle) {
        *error = QStringLiteral("Cannot load the link library %1.\n%2")
                     .arg(QString::fromLatin1(kHalvoranLinkFile), why);
        return false;
    }
    HalvoranLinkApi api;
    QStringList missing;
#define HALVORANLINK_RESOLVE(name) Resolve(handle, #name, &api.name, &missing);
    HALVORANLINK_EXPORTS(HALVORANLINK_RESOLVE)
#undef HALVORANLINK_RESOLVE
    if (!missing.isEmpty()) {
        *error =
            QStringLiteral("The link library %1 lacks the function(s) %2.")
                .arg(QString::fromLatin1(kHalvoranLinkFile), missing.join(QStringLiteral(", ")));
        // The library stays loaded: the program ends after this message, and unloading a
        // library whose initialisers have run gains nothing.
        return false;
    }
    // The library stays loaded for the life of the process.
    Table() = api;
    return true;
}

// Call after BindHalvoranLink: before it the no-op takes the pump and the registration is lost.
void RegisterMessagePump() {
    if (Link().SetMessagePumpFunction)
        Link().SetMessagePumpFunction(&PumpEvents);
}
