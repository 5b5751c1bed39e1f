// A device with a device pixel ratio (the picture of a window on a dense screen) is drawn on in
// its places: at ratio 2 each operation leaves the pixels that the same operation leaves on a
// device of ratio 1 with every coordinate, size, offset and depth doubled, and a picture drawn
// for ratio 2 lands pixel for pixel.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using drawtest::Device;
using DM = CRichDrawManager;

constexpr COLORREF kBackground = RGB(10, 200, 30);

// A picture of w x h pixels, each of its own colour, with a clear corner pixel.
QImage Picture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 20, y * 20, 150));
    image.setPixel(0, 0, 0);
    return image;
}

// The same pixels taken at a ratio.
QImage AtRatio(QImage image, qreal ratio) {
    image.setDevicePixelRatio(ratio);
    return image;
}

// One operation: in places of a ratio-2 device when k is 1 (its pictures drawn for ratio 2), and
// on a device of ratio 1 in pixels when k is 2 (the same pictures' pixels at ratio 1).
struct Case {
    const char* name;
    std::function<void(DM& dm, QImage& dc, int k)> draw;
};

qreal PictureRatio(int k) {
    return k == 1 ? 2 : 1;
}

const Case kCases[] = {
    {"solid fill",
     [](DM& dm, QImage& dc, int k) {
         dm.FillEffect(dc, DM::EFFECT_SOLID, CRect(1 * k, 2 * k, 9 * k, 5 * k), RGB(200, 40, 90), 0,
                       0, 0, 0);
     }},
    {"gradient",
     [](DM& dm, QImage& dc, int k) {
         dm.FillEffect(dc, DM::EFFECT_3VGRADIENT, CRect(0, 1 * k, 11 * k, 9 * k), RGB(0, 64, 255),
                       RGB(90, 90, 90), RGB(255, 128, 0), 0, 0);
     }},
    {"pattern",
     [](DM& dm, QImage& dc, int k) {
         dm.FillEffect(dc, DM::EFFECT_METAL, CRect(2 * k, 0, 12 * k, 10 * k), RGB(0, 64, 255),
                       RGB(90, 90, 90), RGB(255, 128, 0), 20, 5);
     }},
    {"row of the device repeated",
     [](DM& dm, QImage& dc, int k) {
         dm.FillLinearGradient(dc, CRect(0, 4 * k, 12 * k, 6 * k), RGB(255, 0, 0), RGB(0, 0, 255),
                               true);
         dm.TileBlt(dc, 0, 0, 12 * k, 4 * k, dc, 0, 5 * k, 12 * k, 1 * k);
     }},
    {"picture of ratio 1 tiled",
     [](DM& dm, QImage& dc, int k) {
         const QImage tile = Picture(3, 2);
         if (k == 1)
             dm.TileBlt(dc, 1, 1, 10, 7, tile, 0, 0, 3, 2);
         else
             dm.TileBlt(dc, 2, 2, 20, 14, tile.scaled(6, 4), 0, 0, 6, 4);
     }},
    {"icon",
     [](DM& dm, QImage& dc, int k) {
         dm.DrawIconImage(dc, 1 * k, 2 * k, 4 * k, 3 * k, AtRatio(Picture(8, 6), PictureRatio(k)),
                          0, false, 0, 0, 0, 0, 0);
     }},
    {"bitmap with its shadow",
     [](DM& dm, QImage& dc, int k) {
         dm.DrawBitmapImage(dc, 2 * k, 1 * k, 4 * k, 4 * k, AtRatio(Picture(8, 8), PictureRatio(k)),
                            true, RGB(20, 20, 150), DM::IMAGE_EFFECT_BLUR_SHADOW, true, 2 * k,
                            1 * k, 3 * k, 3 * k, RGB(60, 60, 60));
     }},
    {"cell of a strip",
     [](DM& dm, QImage& dc, int k) {
         dm.DrawStripImage(dc, 3 * k, 3 * k, 3 * k, 3 * k, AtRatio(Picture(12, 6), PictureRatio(k)),
                           1, 3 * k, 3 * k, false, 0, DM::IMAGE_EFFECT_GREY, false, 0, 0, 0, 0, 0);
     }},
};

TEST(DrawInPlaces, ADeviceOfRatio2TakesEveryPlaceAsTwoPixels) {
    for (const Case& c : kCases) {
        DM inPlaces;
        QImage dense = Device(24, 20, kBackground);
        dense.setDevicePixelRatio(2);
        c.draw(inPlaces, dense, 1);
        DM inPixels;
        QImage doubled = Device(24, 20, kBackground);
        c.draw(inPixels, doubled, 2);
        drawtest::SavePicture(dense, QStringLiteral("ratio2_%1").arg(c.name).replace(' ', '_'));
        EXPECT_EQ(dense.devicePixelRatio(), 2) << c.name;
        dense.setDevicePixelRatio(1);
        EXPECT_EQ(drawtest::CountDiffering(dense, doubled), 0) << c.name;
        EXPECT_NE(drawtest::CountDiffering(dense, Device(24, 20, kBackground)), 0)
            << c.name << " drew nothing";
    }
}

TEST(DrawInPlaces, PicturesAreMeasuredInTheirPlaces) {
    DM dm;
    QSize size;
    dm.GetBitmapSize(AtRatio(Picture(40, 30), 2), &size);
    EXPECT_EQ(size, QSize(20, 15));
    // Drawn for 1.25, 20 x 12 places take 25 x 15 pixels.
    dm.GetIconSize(AtRatio(Picture(25, 15), 1.25), &size);
    EXPECT_EQ(size, QSize(20, 12));
    dm.GetIconSize(Picture(25, 15), &size);
    EXPECT_EQ(size, QSize(25, 15));
}

}  // namespace
