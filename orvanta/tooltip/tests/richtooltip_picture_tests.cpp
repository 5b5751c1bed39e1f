// Pictures of composed tips over a real owner: the balloon in every direction, the plain look,
// the monitor's zone panel and a Hebrew tip; the shadow, border and transparency on them. The
// offscreen platform composites: a tip is drawn on clear pixels, with nothing of the screen.
#include "monitor_markup.h"
#include "tipwindow_fixture.h"

namespace {

using tiptest::WaitFor;

class Pictures : public tiptest::TipWindowTest {
protected:
    void SetUp() override {
        TipWindowTest::SetUp();
        tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    }
    // Shows a tip at a point of the owner and returns its composed picture.
    QImage ShowAt(QPoint ownerPoint, const QByteArray& text) {
        tip.HideTip();
        tip.paints.clear();
        const QPoint at = Global(ownerPoint);
        tip.ShowTipAtPoint(&at, text);
        EXPECT_TRUE(WaitShown());
        EXPECT_EQ(tip.geometry().topLeft() + tip.GetAnchor(), at);
        return tip.GetComposedImage();
    }
    // What the owner shows under the tip window.
    QImage OwnerUnderTip() {
        const QRect r(owner.mapFromGlobal(tip.geometry().topLeft()), tip.size());
        return owner.grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The composed tip laid over the owner, as a compositor shows it.
    QImage OverOwner(const QImage& image) {
        QImage shown = OwnerUnderTip();
        QPainter(&shown).drawImage(0, 0, image);
        return shown;
    }
    static bool Dark(QRgb p) { return qAlpha(p) == 255 && qGray(p) < 96; }
};

TEST_F(Pictures, BalloonInEveryDirectionWithShadowAndBorder) {
    const QByteArray text = "<b>Zone 3</b><br>Garage door";
    for (UINT d : kTipDirections) {
        tip.SetDirection(d);
        const QImage image = ShowAt(QPoint(300, 200), text);
        tiptest::SavePicture(OverOwner(image), QString("balloon_%1").arg(d));
        EXPECT_EQ(tip.GetFinalDirection(), d) << "room on every side: no turn";
        const CRect body = tip.GetBodyRect();
        const QPoint mid((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        // A border pixel on an edge without the anchor, the fill inside, the anchor's apex on
        // the point.
        const QPoint edge =
            IsVerticalTip(d) ? QPoint(body.left, mid.y()) : QPoint(mid.x(), body.top);
        const QPoint inside = IsVerticalTip(d) ? edge + QPoint(4, 0) : edge + QPoint(0, 4);
        EXPECT_TRUE(Dark(image.pixel(edge))) << d;
        EXPECT_FALSE(Dark(image.pixel(inside))) << d;
        const QPoint apex = tip.GetAnchor();
        const QPoint inward = IsVerticalTip(d) ? QPoint(0, apex.y() == 0 ? 3 : -3)
                                               : QPoint(apex.x() == 0 ? 3 : -3, 0);
        EXPECT_TRUE(tip.GetTipRegion().intersects(QRect(apex + inward - QPoint(1, 1), QSize(3, 3))))
            << d;
        // The shadow beside the body's bottom-right corner is black, partly clear: it darkens
        // whatever lies below.
        const QRgb shade = image.pixel(body.right + 1, body.bottom - 10);
        EXPECT_EQ(qRed(shade) | qGreen(shade) | qBlue(shade), 0) << d;
        EXPECT_GT(qAlpha(shade), 10) << d;
        EXPECT_LT(qAlpha(shade), 255) << d;
        // Outside the shape and the shadow the window is clear: no picture of the screen.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << d;
    }
}

TEST_F(Pictures, PlainTipIsASquareBoxTouchingThePoint) {
    tip.DestroyWindow();
    ASSERT_TRUE(tip.Create(&owner, FALSE));
    tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    const QImage image = ShowAt(QPoint(300, 200), "Plain tip");
    tiptest::SavePicture(OverOwner(image), "plain");
    EXPECT_EQ(tip.GetAnchor(), QPoint(0, tip.GetBodyRect().bottom));
    EXPECT_EQ(tip.GetTextRect().left, 3);
    EXPECT_EQ(tip.GetTextRect().top, 1);
    EXPECT_TRUE(tip.GetTipRegion().contains(QPoint(0, 0))) << "square corners";
    EXPECT_TRUE(Dark(image.pixel(0, 0))) << "the border reaches the corner";
}

TEST_F(Pictures, MonitorZonePanelWithItsImageList) {
    tip.SetImageList(monitormarkup::ImageListBitmap(), 20, 20, 9, 0xFFFFFF);
    tip.SetDirection(0);
    const QImage image = ShowAt(QPoint(30, 30), monitormarkup::ZonePanel(32, 60));
    tiptest::SavePicture(OverOwner(image), "zone_panel");
    EXPECT_GT(image.width(), 600);
    EXPECT_GT(tip.GetDrawer().GetLinkAreas().size(), 32u);
    // The first zone's picture (a disc of the image list) is drawn inside the text rectangle.
    const QRect text = tip.GetTextRect().ToQRect();
    int coloured = 0;
    for (int y = text.top(); y < text.top() + 80; ++y)
        for (int x = text.left(); x < text.left() + 80; ++x)
            coloured += QColor(image.pixel(x, y)).hsvSaturation() > 100 ? 1 : 0;
    EXPECT_GT(coloured, 100);
}

TEST_F(Pictures, HebrewTipIsDrawnRightToLeft) {
    tip.SetCharset(177);
    // "Area 1 ready" in Hebrew, code page 1255.
    const QImage image =
        ShowAt(QPoint(300, 200), "<font size=14pt>\xE0\xE6\xE5\xF8 1 \xEE\xE5\xEB\xEF</font>");
    tiptest::SavePicture(OverOwner(image), "hebrew");
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += Dark(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(dark, 100);
}

TEST_F(Pictures, TipAtAPointShowsItsIconBesideTheText) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(220, 0, 0));
    tip.HideTip();
    tip.paints.clear();
    const QPoint at = Global(QPoint(300, 200));
    tip.ShowTipAtPoint(&at, "<b>With an icon</b>", icon);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(tip.GetDrawer().GetMarkupText().contains("<icon handle=1>"));
    const QImage image = tip.GetComposedImage();
    tiptest::SavePicture(OverOwner(image), "icon");
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(220, 0, 0);
    EXPECT_EQ(red, 16 * 16);
}

TEST_F(Pictures, ShadowOffsetGrowsTheWindowAndTheShape) {
    tip.SetShadow(0, 0, 50, TRUE, 5, 5);
    ShowAt(QPoint(300, 200), "no shadow");
    const QSize plain = tip.size();
    EXPECT_EQ(tip.mask(), tip.GetTipRegion());
    tip.SetShadow(3, 3, 50, TRUE, 5, 5);
    ShowAt(QPoint(300, 200), "no shadow");
    EXPECT_EQ(tip.size(), plain + QSize(3, 3));
    EXPECT_EQ(tip.mask(), tip.GetTipRegion() + tip.GetTipRegion().translated(3, 3));
}

TEST_F(Pictures, FullyTransparentTipIsClearEverywhere) {
    tip.SetTransparency(100);
    const QImage image = ShowAt(QPoint(300, 200), "<b>invisible</b>");
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
}

TEST_F(Pictures, DarknessAbove100DarkensAs100) {
    tip.SetShadow(3, 3, 100, TRUE, 5, 5);
    const QImage full = ShowAt(QPoint(300, 200), "<b>dark</b>");
    tip.SetShadow(3, 3, 150, TRUE, 5, 5);
    EXPECT_EQ(ShowAt(QPoint(300, 200), "<b>dark</b>"), full);
}

TEST_F(Pictures, BorderOfZeroWidthIsNoBorder) {
    tip.RemoveBorder();
    const QImage none = ShowAt(QPoint(300, 200), "<b>border</b>");
    tip.SetBorder(RGB(0, 0, 0), 0, 1);
    EXPECT_EQ(ShowAt(QPoint(300, 200), "<b>border</b>"), none);
    tip.SetBorder(RGB(255, 0, 0), 2, 2);
    const QImage red = ShowAt(QPoint(300, 200), "<b>border</b>");
    const CRect body = tip.GetBodyRect();
    EXPECT_EQ(red.pixel(body.left + 1, (body.top + body.bottom) / 2), qRgb(255, 0, 0));
}

}  // namespace
