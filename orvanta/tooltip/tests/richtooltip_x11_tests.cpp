// The tip over a real window on an X server (Xvfb): where it lands, the shape the server cuts it
// to, that it never takes the focus, and what it asks of the server: without a compositing
// manager it is its shape alone, with one it has an alpha channel. Run through
// scripts/xvfb-test.sh; without an X server it fails.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdlib>

#include "orvanta/tooltip/tipdesktop.h"
#include "tipwindow_fixture.h"

namespace {

using tiptest::WaitFor;

const QColor kOwnerColour(40, 120, 200);
const QColor kRepaintedColour(200, 60, 40);

class SolidOwner : public CDialogEx {
public:
    SolidOwner() { setWindowFlag(Qt::FramelessWindowHint); }
    QColor colour = kOwnerColour;

protected:
    bool OnEraseBkgnd(QPainter& p) override {
        p.fillRect(rect(), colour);
        return true;
    }
};

// A compositing manager as far as the X server tells: the owner of _NET_WM_CM_S0 while it lives.
class CompositorSelection {
public:
    CompositorSelection() : m_c(xcb_connect(nullptr, &m_screen)) {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < m_screen; ++i) xcb_screen_next(&it);
        const xcb_window_t window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
        xcb_set_selection_owner(m_c, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));  // sync
    }
    ~CompositorSelection() { xcb_disconnect(m_c); }

private:
    int m_screen = 0;
    xcb_connection_t* m_c;
};

QRgb ScreenPixel(QPoint global) {
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return shot.isNull() ? 0 : shot.pixel(0, 0) | 0xFF000000;
}

TEST(TipOnX11, LandsOnItsPointInItsShapeWithoutTakingTheFocus) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "this test needs an X server (scripts/xvfb-test.sh)";
    SolidOwner owner;
    owner.setGeometry(100, 100, 500, 350);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QWidget* focused = QApplication::focusWidget();

    CRichToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    tip.SetBackground(RGB(255, 255, 200));
    const QPoint at = owner.mapToGlobal(QPoint(250, 250));
    tip.ShowTipAtPoint(&at, "<b>Zone 3</b><br>Garage door is open");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));

    // Place: the anchor's apex lies on the point.
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
    // Shape: the server shows the tip inside its body and the owner at the rounded corner.
    const QPoint corner = tip.geometry().topLeft();
    const QPoint body = tip.mapToGlobal(tip.GetTextRect().ToQRect().topLeft()) + QPoint(-4, 0);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(body) == qRgb(255, 255, 200); }))
        << std::hex << ScreenPixel(body);
    EXPECT_EQ(ScreenPixel(corner), kOwnerColour.rgb()) << "the window's corner is not cut away";
    // No compositor: no alpha channel and no shadow; beside the body, where a shadow would lie,
    // the owner shows as it is now, also once it has been painted anew.
    EXPECT_FALSE(tip.IsTranslucent());
    EXPECT_FALSE(tip.windowHandle()->requestedFormat().hasAlpha());
    const CRect b = tip.GetBodyRect();
    const QPoint beside = tip.mapToGlobal(QPoint(b.right + 1, b.bottom - 10));
    EXPECT_EQ(ScreenPixel(beside), kOwnerColour.rgb());
    owner.colour = kRepaintedColour;
    owner.update();
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(beside) == kRepaintedColour.rgb(); }))
        << std::hex << ScreenPixel(beside);
    tiptest::SavePicture(
        QGuiApplication::primaryScreen()->grabWindow(0, 100, 100, 500, 350).toImage(),
        "x11_over_owner");
    // Focus: the owner stays the active window with its focus; the tip is never activated.
    EXPECT_TRUE(owner.isActiveWindow());
    EXPECT_EQ(QGuiApplication::focusWindow(), owner.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_FALSE(tip.isActiveWindow());
    tip.HideTip();
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(body) == kRepaintedColour.rgb(); }));
    tip.DestroyWindow();
}

TEST(TipOnX11, WithACompositingManagerTheTipWindowHasAnAlphaChannel) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    SolidOwner owner;
    owner.setGeometry(100, 100, 500, 350);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const CompositorSelection compositor;
    CRichToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    const QPoint at = owner.mapToGlobal(QPoint(250, 250));
    tip.ShowTipAtPoint(&at, "<b>Zone 3</b><br>Garage door is open");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
    EXPECT_TRUE(tip.IsTranslucent());
    EXPECT_TRUE(tip.windowHandle()->requestedFormat().hasAlpha());
    EXPECT_EQ(tip.mask(), tip.GetTipRegion() + tip.GetTipRegion().translated(3, 3));
    tip.DestroyWindow();
}

// A compositing manager that starts or stops while the program runs: each tip shown after it is
// made for the desktop as it is then, with an alpha channel and a shadow while one composites
// and without both once it has stopped, where a shadow's clear pixels would show black.
TEST(TipOnX11, EachTipShownAsksWhetherTheDesktopComposites) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    SolidOwner owner;
    owner.setGeometry(100, 100, 500, 350);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CRichToolTip tip;
    ASSERT_TRUE(tip.Create(&owner, TRUE));
    tip.SetShadow(6, 6, 50, TRUE, 7, 7);
    tip.SetBackground(RGB(255, 255, 200));
    const QPoint at = owner.mapToGlobal(QPoint(250, 250));
    auto show = [&] {
        tip.ShowTipAtPoint(&at, "<b>Zone 3</b><br>Garage door is open");
        return QTest::qWaitForWindowExposed(&tip);
    };
    ASSERT_TRUE(show());
    EXPECT_FALSE(tip.IsTranslucent());
    tip.HideTip();
    {
        const CompositorSelection compositor;
        ASSERT_TRUE(show());
        EXPECT_TRUE(tip.IsTranslucent()) << "a compositor started later gives no shadow";
        EXPECT_TRUE(tip.windowHandle()->requestedFormat().hasAlpha());
        EXPECT_EQ(tip.mask(), tip.GetTipRegion() + tip.GetTipRegion().translated(6, 6));
        tip.HideTip();
    }
    ASSERT_TRUE(WaitFor([] { return !DesktopComposites(); }));
    ASSERT_TRUE(show());
    EXPECT_FALSE(tip.IsTranslucent());
    EXPECT_FALSE(tip.windowHandle()->requestedFormat().hasAlpha());
    EXPECT_EQ(tip.mask(), tip.GetTipRegion()) << "a shadow where nothing composites";
    // Beside the body, where the shadow would be a black band, the owner shows.
    const CRect b = tip.GetBodyRect();
    const QPoint beside = tip.mapToGlobal(QPoint(b.right + 2, b.bottom - 10));
    const QPoint body = tip.mapToGlobal(tip.GetTextRect().ToQRect().topLeft()) + QPoint(-4, 0);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(body) == qRgb(255, 255, 200); }))
        << std::hex << ScreenPixel(body);
    EXPECT_EQ(ScreenPixel(beside), kOwnerColour.rgb()) << std::hex << ScreenPixel(beside);
    tiptest::SavePicture(
        QGuiApplication::primaryScreen()->grabWindow(0, 100, 100, 500, 350).toImage(),
        "x11_after_the_compositor_stopped");
    tip.DestroyWindow();
}

}  // namespace

int main(int argc, char** argv) {
    // This test is about the X server: it never falls back to the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
