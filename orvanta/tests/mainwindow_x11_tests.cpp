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
#include <functional>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/platform/profile.h"
#include "orvanta/propertiesdlg.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "orvanta/tests/placingwindowmanager.h"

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
    EXPECT_EQ(x.Types(main.get()), std::vector<uint32_t>{x.Atom("_NET_WM_WINDOW_TYPE_NORMAL")});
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

// A window manager that places each window as it maps it, and again once it was exposed (sway
// centres a floating window then): neither place is stored, so the place the user gave stays
// for the next start; the move that follows the user's input to the window is. The main
// window, the monitor and the editor alike.
TEST_F(MainWindowOnX11, ThePlacesTheWindowManagerGivesAfterTheShowingAreNotStored) {
    const QPoint centred(200, 120), centredAgain(210, 130);
    StorePlace("", QPoint(40, 50));
    StorePlace("Monitor ", QPoint(30, 20));
    StorePlace("Config ", QPoint(20, 30));
    PlacingWindowManager wm(centred);
    ASSERT_TRUE(wm.IsRunning()) << "another window manager runs on the display";
    auto settle = [] { QTest::qWait(150); };  // the events of the place reach the window
    // Its own move once the window was exposed, then the user's drag after a click in it.
    auto placeAgain = [&](QWidget* window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        wm.Move(window, centredAgain);
        ASSERT_TRUE(WaitFor([&] { return window->pos() == centredAgain; }));
        settle();
    };
    auto drag = [&](QWidget* window, QPoint freeSpot, QPoint to) {
        ClickThroughWindowSystem(window, freeSpot);
        wm.Move(window, to);
    };
    OpenMainWindow(1, QStringLiteral("admin"));
    ASSERT_TRUE(WaitFor([&] { return main->pos() == centred; }));
    settle();
    EXPECT_EQ(StoredPlace(""), QPoint(40, 50)) << "the window manager's place was stored";
    placeAgain(main.get());
    EXPECT_EQ(StoredPlace(""), QPoint(40, 50)) << "the window manager's place was stored";
    drag(main.get(), QPoint(5, 540), QPoint(300, 200));
    ASSERT_TRUE(WaitFor([&] { return main->pos() == QPoint(300, 200); }));
    settle();
    EXPECT_EQ(StoredPlace(""), QPoint(300, 200)) << "the user's move was not stored";
    const struct {
        const char* prefix;
        int button;
        std::function<QWidget*()> find;
        QPoint stored, moved, freeSpot;
    } windows[] = {{"Monitor ", kButtonMonitor, [] { return FindShown<CMonitorDlg>(); },
                    QPoint(30, 20), QPoint(260, 140), QPoint(5, 300)},
                   {"Config ", kButtonConfig, [] { return FindShown<CConfigModeDlg>(); },
                    QPoint(20, 30), QPoint(100, 60), QPoint(100, 110)}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.prefix);
        main->m_bConnected = w.button == kButtonMonitor;  // the editor opens at once without
        bool seen = false;
        WhenShown(w.find, [&](QWidget* window) {
            seen = true;
            ASSERT_TRUE(WaitFor([&] { return window->pos() == centred; }));
            settle();
            EXPECT_EQ(StoredPlace(w.prefix), w.stored) << "the window manager's place was stored";
            placeAgain(window);
            EXPECT_EQ(StoredPlace(w.prefix), w.stored) << "the window manager's place was stored";
            drag(window, w.freeSpot, w.moved);
            ASSERT_TRUE(WaitFor([&] { return window->pos() == w.moved; }));
            settle();
            EXPECT_EQ(StoredPlace(w.prefix), w.moved) << "the user's move was not stored";
            SavePicture(window, QStringLiteral("x11_moved_") + QLatin1String(w.prefix).trimmed());
            QTest::keyClick(window, Qt::Key_Escape);
        });
        // On an X server the pointer's moves come as the server sends them: the button takes
        // clicks once one has reached the window since the link was marked open.
        QTest::mouseMove(main.get(), ButtonRect(w.button).ToQRect().center());
        ASSERT_TRUE(WaitFor([&] { return main->m_nButtonState[w.button] != kButtonOff; }));
        ClickButton(w.button);
        ASSERT_TRUE(WaitFor([&] { return seen && main->isVisible() && !main->IsParked(); }));
        main->m_bConnected = false;
        // The main window, shown again, is placed again by the window manager.
        settle();
        EXPECT_EQ(StoredPlace(""), QPoint(300, 200));
        placeAgain(main.get());
        EXPECT_EQ(StoredPlace(""), QPoint(300, 200));
    }
}

// The user drags the main window by its title bar as soon as it shows, before a click or a key
// in it: the press is the window manager's, and the place is stored all the same. The window
// manager's own placements, as it maps the window and once it was exposed, under a pointer
// that stays where the user left it, on the title bar of either new place, are not.
TEST_F(MainWindowOnX11, ADragOfTheTitleBarIsStoredWithNoClickInTheWindow) {
    const QPoint centred(200, 120), centredAgain(210, 130), leftAt(330, 140);
    StorePlace("", QPoint(40, 50));
    PlacingWindowManager wm(centred);
    ASSERT_TRUE(wm.IsRunning()) << "another window manager runs on the display";
    wm.PutPointer(leftAt);
    OpenMainWindow(1, QStringLiteral("admin"));
    ASSERT_TRUE(WaitFor([&] { return main->pos() == centred; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    wm.Move(main.get(), centredAgain);
    ASSERT_TRUE(WaitFor([&] { return main->pos() == centredAgain; }));
    const QRect frame = main->frameGeometry();
    ASSERT_TRUE(frame.contains(leftAt) && !main->geometry().contains(leftAt))
        << "the pointer is not on the title bar";
    QTest::qWait(150);  // the events of the place reach the window
    EXPECT_EQ(StoredPlace(""), QPoint(40, 50)) << "the window manager's place was stored";
    wm.DragTitleBar(main.get(), QPoint(300, 200));
    ASSERT_TRUE(WaitFor([&] { return main->pos() == QPoint(300, 200); }));
    QTest::qWait(150);
    EXPECT_EQ(StoredPlace(""), QPoint(300, 200)) << "the user's drag was not stored";
    SavePicture(main.get(), QStringLiteral("x11_dragged_by_the_title_bar"));
}

}  // namespace
