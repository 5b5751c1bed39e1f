// The tip window on the desktops it meets: with an alpha channel where the desktop composites
// (the offscreen platform does), its shape alone on an X server without a compositor, and kept
// inside its owner where Wayland keeps the places of windows to itself.
#include <QWindow>

#include "orvanta/platform/windowsystem.h"
#include "orvanta/tooltip/tipdesktop.h"
#include "popuppositioner.h"
#include "tipwindow_fixture.h"

namespace {

using tiptest::WaitFor;

class Desktop : public tiptest::TipWindowTest {
protected:
    // Shows a tip with a text of its own at a point of the owner, and waits for its paint.
    void ShowAt(tiptest::CountingTip& t, QPoint ownerPoint) {
        t.HideTip();
        t.paints.clear();
        const QPoint at = Global(ownerPoint);
        t.ShowTipAtPoint(&at, "<b>Zone 3</b><br>Garage door is open");
        ASSERT_TRUE(WaitFor([&] { return t.isVisible() && !t.paints.empty(); }));
        ASSERT_EQ(t.geometry().topLeft() + t.GetAnchor(), at);
    }
};

TEST_F(Desktop, WhereTheDesktopCompositesTheTipWindowHasAnAlphaChannel) {
    ShowAt(tip, QPoint(300, 200));
    EXPECT_TRUE(tip.IsTranslucent());
    EXPECT_TRUE(tip.testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_NE(tip.windowHandle(), nullptr);
    EXPECT_TRUE(tip.windowHandle()->requestedFormat().hasAlpha());
    // What the window shows is clear beside its shape, not a picture of what lay below.
    const QImage shown = tip.grab().toImage();
    EXPECT_TRUE(shown.hasAlphaChannel());
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(tip.GetTextRect().ToQRect().center())), 255);
}

TEST_F(Desktop, WithoutACompositorTheTipIsItsShapeWithoutAShadow) {
    tiptest::CountingTip bare;
    {
        // An X server whose compositor the program cannot find: offscreen there is no X
        // connection to ask, as on a bare server there is no owner of the selection.
        const StandInWindowSystem x11(QStringLiteral("xcb"));
        ASSERT_TRUE(bare.Create(&owner, TRUE));
        bare.SetShadow(3, 3, 50, TRUE, 5, 5);
        ShowAt(bare, QPoint(300, 200));
        EXPECT_FALSE(bare.IsTranslucent());
        EXPECT_FALSE(bare.windowHandle()->requestedFormat().hasAlpha());
        EXPECT_EQ(bare.mask(), bare.GetTipRegion()) << "no shadow in the shape";
    }
    // The same tip where the desktop composites (each tip shown asks).
    tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    ShowAt(tip, QPoint(300, 200));
    EXPECT_EQ(bare.size() + QSize(3, 3), tip.size()) << "the window grew by the shadow";
    const QImage image = bare.GetComposedImage();
    EXPECT_FALSE(image.hasAlphaChannel());
    tiptest::SavePicture(image, QStringLiteral("without_compositor"));
    bare.DestroyWindow();
}

TEST_F(Desktop, OnWaylandTheTipStaysInsideItsOwnersWindow) {
    // A point whose tip, above and to the right of it, crosses the owner's right edge but not
    // the screen's.
    ShowAt(tip, QPoint(300, 200));
    const int width = tip.GetWindowRect().Width();
    const QPoint point(owner.width() - width / 2, 200);
    ShowAt(tip, point);
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    ASSERT_EQ(tip.GetFinalDirection(), 16u);
    ASSERT_GT(tip.geometry().right(), owner.geometry().right());
    ASSERT_LE(tip.geometry().right(), screen.right());

    const StandInWindowSystem wayland(QStringLiteral("wayland"));
    ShowAt(tip, point);
    tiptest::SavePicture(tip.GetComposedImage(), QStringLiteral("wayland_inside_owner"));
    EXPECT_EQ(tip.GetFinalDirection(), 17u) << "turned to end at the point";
    EXPECT_TRUE(owner.geometry().contains(tip.geometry())) << tip.geometry().right();
    // A followed text that makes the tip wider moves its corner: the window system places it
    // only as it shows, so it is shown anew there.
    const QPoint at = Global(point);
    tip.ShowToolAtPoint(&at, &owner, 1);
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    int hides = 0;
    tiptest::EventCounter counter(&tip, QEvent::Hide, &hides);
    const QPoint corner = tip.pos();
    tip.UpdateTipText("<b>Tool A</b><br>first tool, with a longer line now", &owner, 1);
    ASSERT_TRUE(WaitFor([&] { return tip.pos() != corner; }));
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
}

// The owner moved down so that its lower part is off the screen, a tip wanted near its top: on
// Wayland the compositor places the tip window, with the adjustments the tip asks for (slide,
// never flip). Where Qt asks for a flip whatever the tip names (before 6.5), the tip ends at
// its point, above and left of it, so that the compositor has nothing to flip: its arrow still
// points at the point. The compositor is played by the rules of the protocol.
TEST_F(Desktop, OnWaylandNoCompositorFlipsTheTipAwayFromItsPoint) {
    const StandInWindowSystem wayland(QStringLiteral("wayland"));
    const QPoint point(300, 20);
    ShowAt(tip, point);
    tiptest::SavePicture(tip.GetComposedImage(), QStringLiteral("wayland_near_a_cut_edge"));
    EXPECT_EQ(tip.windowHandle()->property(kPopupAdjustmentProperty).toUInt(), kTipPopupAdjustment);
    const QRect ownerFrame = owner.geometry();
    // The screen ends 60 pixels below the owner's top, 40 right of the point.
    const QRect screen(ownerFrame.left() - 400, ownerFrame.top() - 400, 400 + 340, 400 + 60);
    const unsigned asked = CompositorFlipsTips() ? tiptest::kQtAdjustments : kTipPopupAdjustment;
    const tiptest::PopupPlace placed = tiptest::ConstrainPopup(tip.geometry(), screen, asked);
    EXPECT_FALSE(placed.flippedX || placed.flippedY)
        << "direction " << tip.GetFinalDirection() << " at " << tip.geometry().x() << ","
        << tip.geometry().y();
    EXPECT_TRUE(screen.contains(placed.rect));
    const QPoint apex = placed.rect.topLeft() + tip.GetAnchor();
    // The arrow points down at the point from above it, or slid along its side.
    EXPECT_TRUE(IsVerticalTip(tip.GetFinalDirection()) && tip.GetFinalDirection() >= 16u);
    EXPECT_LE(apex.y(), Global(point).y());
}

}  // namespace
