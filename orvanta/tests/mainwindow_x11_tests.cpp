// The main window and the dialogs it opens on an X server (Xvfb), as a window manager, a task bar
// and a window switcher read them: the main window is a normal top-level window that is
// transient for no window, so that they list the program; the log-in box and the options are
// dialogs transient for it. Run through scripts/xvfb-test.sh; without an X server it fails.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orvanta/mainbuttons.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/mainwindowfixture.h"

namespace {

// What the window's client properties tell a window manager, read over a connection of the
// test's own.
class XProperties {
public:
    XProperties() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~XProperties() { xcb_disconnect(m_c); }
    XProperties(const XProperties&) = delete;
    XProperties& operator=(const XProperties&) = delete;

    bool Connected() const { return xcb_connection_has_error(m_c) == 0; }

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // The 32-bit values of the property, none when the window does not have it.
    std::vector<uint32_t> Values(xcb_window_t window, xcb_atom_t property) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // The window types, most specific first (_NET_WM_WINDOW_TYPE).
    std::vector<uint32_t> Types(const QWidget* window) {
        return Values(xcb_window_t(window->winId()), Atom("_NET_WM_WINDOW_TYPE"));
    }
    // The window it is transient for (WM_TRANSIENT_FOR), 0 for none.
    uint32_t TransientFor(const QWidget* window) {
        const std::vector<uint32_t> owner =
            Values(xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR);
        return owner.empty() ? 0 : owner.front();
    }

private:
    xcb_connection_t* m_c;
};

class MainWindowOnX11 : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "this test needs an X server (scripts/xvfb-test.sh)";
        ASSERT_TRUE(x.Connected());
        MainWindowTest::SetUp();
    }
    // The types and the owner of a dialog shown over the main window.
    void ExpectADialogOfTheMainWindow(QWidget* dialog, const char* name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const std::vector<uint32_t> types = x.Types(dialog);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.front(), x.Atom("_NET_WM_WINDOW_TYPE_DIALOG"));
        EXPECT_EQ(x.TransientFor(dialog), uint32_t(main->winId()));
        SavePicture(dialog, QStringLiteral("x11_") + QLatin1String(name));
    }

    XProperties x;
};

TEST_F(MainWindowOnX11, TheMainWindowIsANormalWindowAndItsDialogsAreTransientForIt) {
    OpenMainWindow(0, QString(),
                   [&](CLogInDlg* login) { ExpectADialogOfTheMainWindow(login, "login"); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    SavePicture(main.get(), QStringLiteral("x11_main_window"));
    EXPECT_EQ(x.Types(main.get()),
              std::vector<uint32_t>{x.Atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    EXPECT_EQ(x.TransientFor(main.get()), 0u) << "transient for another window";
    bool seen = false;
    WhenShown([] { return FindShown<CPropertiesDlg>(); },
              [&](QWidget* options) {
                  seen = true;
                  ExpectADialogOfTheMainWindow(options, "options");
                  QTest::keyClick(options, Qt::Key_Escape);
              });
    ClickButton(kButtonOptions);
    ASSERT_TRUE(WaitFor([&] { return seen && !FindShown<CPropertiesDlg>(); }));
}

}  // namespace
