// The tip over a real window on an X server (Xvfb): where it lands, the shape the server cuts it
// to, and that it never takes the focus. Run through scripts/xvfb-test.sh; without an X server
// it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "tipwindow_fixture.h"

namespace {

using tiptest::WaitFor;

const QColor kOwnerColour(40, 120, 200);

class SolidOwner : public CDialogEx {
public:
    SolidOwner() { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    bool OnEraseBkgnd(QPainter& p) override {
        p.fillRect(rect(), kOwnerColour);
        return true;
    }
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
    tiptest::SavePicture(
        QGuiApplication::primaryScreen()->grabWindow(0, 100, 100, 500, 350).toImage(),
        "x11_over_owner");
    // Focus: the owner stays the active window with its focus; the tip is never activated.
    EXPECT_TRUE(owner.isActiveWindow());
    EXPECT_EQ(QGuiApplication::focusWindow(), owner.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_FALSE(tip.isActiveWindow());
    tip.HideTip();
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(body) == kOwnerColour.rgb(); }));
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
