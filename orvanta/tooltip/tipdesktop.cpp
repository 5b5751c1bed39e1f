#include "orvanta/tooltip/tipdesktop.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <cstdlib>
#include <memory>

#include "orvanta/platform/windowsystem.h"

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The calls of libxcb that the question needs, taken from the copy Qt's X platform has loaded
// (on any other platform there is none, and no question to ask). The program does not link
// libxcb itself: a Wayland or offscreen run then loads nothing of X.
class XcbCalls {
public:
    XcbCalls() : m_library(dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        if (!m_library)
            return;
        Bind(hasError, "xcb_connection_has_error");
        Bind(parseDisplay, "xcb_parse_display");
        Bind(internAtom, "xcb_intern_atom");
        Bind(internAtomReply, "xcb_intern_atom_reply");
        Bind(getSelectionOwner, "xcb_get_selection_owner");
        Bind(getSelectionOwnerReply, "xcb_get_selection_owner_reply");
    }
    ~XcbCalls() {
        if (m_library)
            dlclose(m_library);
    }
    XcbCalls(const XcbCalls&) = delete;
    XcbCalls& operator=(const XcbCalls&) = delete;

    bool Bound() const { return m_library && m_bound == 6; }

    decltype(&xcb_connection_has_error) hasError = nullptr;
    decltype(&xcb_parse_display) parseDisplay = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;

private:
    template <typename F>
    void Bind(F& call, const char* name) {
        call = reinterpret_cast<F>(dlsym(m_library, name));
        if (call)
            ++m_bound;
    }

    void* m_library;
    int m_bound = 0;
};

// The screen number of the display the program was started on ($DISPLAY, as Qt opens it).
int DisplayScreen(const XcbCalls& xcb) {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb.parseDisplay(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

bool XServerComposites() {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const XcbCalls xcb;
    if (!c || !xcb.Bound() || xcb.hasError(c))
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DisplayScreen(xcb));
    // Only an existing atom: a selection nobody ever named has no owner.
    const Reply<xcb_intern_atom_reply_t> atom(xcb.internAtomReply(
        c, xcb.internAtom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb.getSelectionOwnerReply(
        c, xcb.getSelectionOwner(c, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool DesktopComposites() {
    return WindowSystemName() == QLatin1String("xcb") ? XServerComposites() : true;
}

bool CompositorFlipsTips() {
    return !WindowPlacesReported() && QLibraryInfo::version() < QVersionNumber(6, 5);
}
