// Every operation keeps to the images it is given, whatever rectangle, offset, size or index a
// caller passes, and leaves null and non-32-bit images alone.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using drawtest::Device;
using DM = CRichDrawManager;

constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

// Negating INT_MIN overflows, which is undefined for a signed int, so it maps to the nearest value
// that exists. Every other int has a negative.
int Neg(int v) {
    return v == kMin ? kMax : -v;
}

// A 20 x 14 device that is a window into the middle of a larger guarded buffer: a pixel written
// outside the device lands in the guard, where the test sees it.
class GuardedDevice {
public:
    // Guard and device start in the same colour, so both counters below compare with RGB(1, 2, 3).
    // Drawing in exactly that colour does not count as a change.
    GuardedDevice() : m_canvas(Device(60, 50, RGB(1, 2, 3))) {
        // The device owns no pixels: it points into the canvas, 4 bytes per pixel, and uses the
        // canvas's line length as its own. Row y + 1 therefore starts one canvas row further on,
        // and a write to device pixel (20, 0), one past its right edge, lands on canvas pixel (40,
        // 18).
        m_device = QImage(m_canvas.scanLine(kTop) + kLeft * 4, kW, kH, int(m_canvas.bytesPerLine()),
                          QImage::Format_RGB32);
    }
    QImage& Dc() { return m_device; }
    // Pixels of the guard that are no longer the guard's colour.
    int GuardChanges() const {
        int n = 0;
        for (int y = 0; y < m_canvas.height(); ++y)
            for (int x = 0; x < m_canvas.width(); ++x) {
                const bool inside = x >= kLeft && x < kLeft + kW && y >= kTop && y < kTop + kH;
                if (!inside && m_canvas.pixel(x, y) != qRgb(1, 2, 3))
                    ++n;
            }
        return n;
    }
    int DeviceChanges() const {
        int n = 0;
        // Reads through the canvas, not m_device, so it sees what really reached the shared
        // buffer.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += m_canvas.pixel(kLeft + x, kTop + y) != qRgb(1, 2, 3);
        return n;
    }

private:
    // The device takes columns 20..39 and rows 18..31 of the 60 x 50 canvas, which leaves a guard
    // of 20 columns on either side and 18 rows above and below.
    static constexpr int kLeft = 20, kTop = 18, kW = 20, kH = 14;
    QImage m_canvas;
    QImage m_device;
};

QImage Source(int w, int h, QImage::Format format = QImage::Format_ARGB32) {
    // The format must hold colours directly: on an indexed image setPixel takes a table index.
    // Tests that need such a source convert the finished image instead. An alpha of 180 makes the
    // pixels partly transparent in formats that keep alpha.
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(200, x * 9 % 256, y * 13 % 256, 180));
    return image;
}

struct Call {
    // Shown when a check fails, as it is the one clue to which call did it.
    std::string name;
    std::function<void(DM&, QImage&)> draw;
};

std::vector<Call> HostileCalls() {
    std::vector<Call> calls;
    // The device is 20 x 14. The rectangles hang over its corners, cross it as one-pixel strips,
    // touch just its last pixel (19, 13), or sit at the ends of the int range. The one from kMin
    // to kMax has a width of 2^32 - 1, which does not fit an int.
    const CRect rects[] = {
        CRect(-5, -5, 3, 3),         CRect(17, 11, 25, 19),         CRect(-100, 5, 100, 6),
        CRect(5, -100, 6, 100),      CRect(kMin, kMin, kMax, kMax), CRect(kMax - 1, 0, kMax, 5),
        CRect(0, kMin, 5, kMin + 1), CRect(19, 13, 20, 14),         CRect(-40000, -3, 40000, 2)};
    // Goes one step beyond either end of the effects 0..15 that DrawEverything uses, with every
    // rectangle: 18 * 9 = 162 calls. The lambdas copy the effect and the rectangle, because they
    // run after this function has returned and its locals are gone.
    for (int effect = -1; effect <= 16; ++effect)
        for (size_t i = 0; i < std::size(rects); ++i)
            calls.push_back({"FillEffect_" + std::to_string(effect) + "_rect" + std::to_string(i),
                             [effect, r = rects[i]](DM& dm, QImage& dc) {
                                 dm.FillEffect(dc, effect, r, RGB(9, 90, 190), RGB(90, 9, 9),
                                               RGB(190, 190, 9), 255, 250);
                             }});
    // -7 and 15 leave part of a 30 pixel area on the device. The others make sums such as kMax - 3
    // + 30 leave the int range.
    const int offsets[] = {-7, 15, kMin, kMax, kMax - 3, kMin + 3};
    // Each lambda keeps its own QImage of this; the copies share the pixels, so that costs little.
    const QImage src = Source(12, 9);
    for (int o : offsets) {
        const std::string n = std::to_string(o);
        calls.push_back({"AlphaBlend_dst_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.AlphaBlend(dc, o, Neg(o), 30, 30, src, 0, 0, 40);
                             dm.AlphaBlend(dc, o, o, kMax, kMax, src, 0, 0, 100);
                         }});
        calls.push_back({"AlphaBlend_src_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.AlphaBlend(dc, 0, 0, 25, 25, src, o, Neg(o), 60);
                             dm.AlphaBlend(dc, 3, 3, kMax, 4, src, o, 2, 100);
                         }});
        calls.push_back({"AlphaBlend_itself_" + n, [o](DM& dm, QImage& dc) {
                             // Source and destination are the same image and overlap for the small
                             // offsets, so the device is read and written in one call.
                             dm.AlphaBlend(dc, 2, 2, 30, 30, dc, o, 1, 70);
                         }});
        calls.push_back({"AlphaChannelBlend_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.AlphaChannelBlend(dc, o, 4, 30, kMax, src, 1, o);
                             dm.AlphaChannelBlend(dc, -3, -3, 30, 30, src, o, o);
                         }});
        calls.push_back({"DrawShadow_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.DrawShadow(dc, o, 2, 30, 30, src, false, 3, 3);
                             // Here the offset also serves as one blur depth and its negative as
                             // the other, which pairs a huge depth with a negative one.
                             dm.DrawShadow(dc, 2, o, 30, 30, src, true, o, Neg(o));
                             dm.DrawShadow(dc, -9, -9, 40, 40, src, true, 9, o);
                             // Blurs for the even offsets, kMin and kMax - 3, and draws a plain
                             // shadow for the odd ones. Comparing with 0 also works for negative
                             // values, where the remainder is -1.
                             dm.DrawShadow(dc, o, o, kMax, kMax, src, o % 2 == 0, 5, 5);
                         }});
        calls.push_back({"TileBlt_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.TileBlt(dc, o, 1, 40, 40, src, 2, 2, 7, 5);
                             dm.TileBlt(dc, -3, o, kMax, kMax, src, o, 3, 3, 3);
                             // Of this tile only source columns 10..11 and rows 7..8 exist, and 10
                             // + kMax does not fit an int.
                             dm.TileBlt(dc, 0, 0, 20, 14, src, 10, 7, kMax, kMax);
                             dm.TileBlt(dc, 0, 0, 20, 14, dc, o, o, 4, 4);
                         }});
        calls.push_back(
            {"DrawBitmapImage_" + n, [o, src](DM& dm, QImage& dc) {
                 dm.DrawBitmapImage(dc, o, 3, 16, 16, src, true, RGB(1, 2, 3),
                                    DM::IMAGE_EFFECT_BLUR_SHADOW, true, o, Neg(o), 7, 7, 0);
                 dm.DrawBitmapImage(dc, 15, 10, 16, 16, src, false, 0, DM::IMAGE_EFFECT_SHADOW,
                                    true, o, o, o, o, 0);
                 dm.DrawBitmapImage(dc, -5, -5, 30, 30, src, false, 0, 0, true, o, 3, 0, 0, 0);
             }});
        calls.push_back({"DrawIconImage_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.DrawIconImage(dc, o, -2, 24, 24, src, DM::IMAGE_EFFECT_BLUR_SHADOW,
                                              true, 4, 4, o, 5, 0);
                             dm.DrawIconImage(dc, 12, 8, 12, 9, src, DM::IMAGE_EFFECT_SHADOW, true,
                                              o, o, 3, 3, 0);
                         }});
        calls.push_back({"DrawStripImage_" + n, [o, src](DM& dm, QImage& dc) {
                             dm.DrawStripImage(dc, 10, 7, 16, 16, src, o, 3, 3, false, 0, 0, false,
                                               0, 0, 0, 0, 0);
                             dm.DrawStripImage(dc, o, 7, 16, 16, src, 5, 4, 3, false, 0,
                                               DM::IMAGE_EFFECT_SHADOW, true, 3, o, 5, 5, 0);
                             dm.DrawStripImage(dc, 1, 1, 16, 16, src, 0, o, o, true, 0, 0, false, 0,
                                               0, 0, 0, 0);
                         }});
        calls.push_back(
            {"DrawFrame_" + n, [o](DM& dm, QImage& dc) {
                 // All styles run inside one call, so a failure names the offset but not the
                 // style.
                 for (int style = 0; style <= 7; ++style) {
                     dm.DrawFrame(dc, o, Neg(o), Neg(o), o, RGB(200, 0, 0), RGB(0, 0, 200), style,
                                  3);
                     dm.DrawFrame(dc, -2, -2, 21, 15, RGB(200, 0, 0), RGB(0, 0, 200), style, o);
                     // Does not depend on o. Its width, kMax - kMin, is more than an int can hold.
                     dm.DrawFrameRect(dc, CRect(kMin, 3, kMax, 9), 0, RGB(0, 200, 0), style, 2);
                 }
             }});
        calls.push_back({"DrawStyledLine_" + n, [o](DM& dm, QImage& dc) {
                             for (int style = 0; style <= 7; ++style) {
                                 // For -7 the line runs from x = -7 to 7 and enters the device;
                                 // for kMin it runs across the whole int range.
                                 dm.DrawStyledLine(dc, o, 5, Neg(o), 6, RGB(200, 0, 0), style, 2);
                                 dm.DrawStyledLine(dc, 3, o, 4, 30, RGB(200, 0, 0), style, 1);
                                 dm.DrawStyledLine(dc, -3, 7, 30, 7, RGB(200, 0, 0), style, o);
                             }
                         }});
    }
    return calls;
}

TEST(DrawBounds, NoOperationWritesOutsideTheDevice) {
    for (const Call& call : HostileCalls()) {
        // A new device for each call ties a damaged guard to the call named in the message.
        // Drawing nothing passes here too; the next test covers that side.
        GuardedDevice guarded;
        DM dm;
        call.draw(dm, guarded.Dc());
        EXPECT_EQ(guarded.GuardChanges(), 0) << call.name;
    }
}

TEST(DrawBounds, AreasThatMeetTheDeviceStillDrawTheirVisiblePart) {
    const QImage src = Source(12, 9, QImage::Format_RGB32);
    const std::vector<Call> calls = {
        {"FillEffect_metal_wide",
         [](DM& dm, QImage& dc) {
             // Of the 80000 x 5 area only rows 0 and 1 lie on the device.
             dm.FillEffect(dc, 15, CRect(-40000, -3, 40000, 2), RGB(9, 90, 190), 0,
                           RGB(190, 190, 9), 5, 0);
         }},
        {"FillEffect_gradient_huge",
         [](DM& dm, QImage& dc) {
             dm.FillEffect(dc, 3, CRect(kMin, kMin, kMax, kMax), RGB(9, 90, 190), 0,
                           RGB(190, 190, 9), 5, 0);
         }},
        {"AlphaBlend_corner",
         [src](DM& dm, QImage& dc) { dm.AlphaBlend(dc, 15, 10, 30, 30, src, 0, 0, 50); }},
        {"TileBlt_far_start",
         [src](DM& dm, QImage& dc) {
             // The area ends at -2000000000 + 2147483647 = 147483647, so the device lies well
             // inside it.
             dm.TileBlt(dc, -2000000000, -2000000000, kMax, kMax, src, 0, 0, 5, 5);
         }},
        {"DrawFrame_edge_on_device",
         [](DM& dm, QImage& dc) {
             // The left and right edges are far off the device, so what shows comes from the long
             // horizontal edges.
             dm.DrawFrame(dc, -100000, 5, 100000, 10, RGB(250, 0, 0), 0, 1, 1);
         }},
        {"DrawBitmap_over_the_corner",
         [src](DM& dm, QImage& dc) {
             // Columns 0..5 and rows 0..4 of the device remain visible.
             dm.DrawBitmapImage(dc, -6, -4, 12, 9, src, false, 0, 0, false, 0, 0, 0, 0, 0);
         }},
    };
    for (const Call& call : calls) {
        GuardedDevice guarded;
        DM dm;
        call.draw(dm, guarded.Dc());
        EXPECT_EQ(guarded.GuardChanges(), 0) << call.name;
        // Catches clipping that throws away the whole area because one edge or its size is out of
        // range.
        EXPECT_GT(guarded.DeviceChanges(), 0) << call.name;
    }
}

// Every drawing operation once on the given device with a valid source.
void DrawEverything(DM& dm, QImage& dc, const QImage& src) {
    // The calls here that need no source are repeated with the same arguments in
    // NullSourcesDrawNothing, so the two must change together. The rectangle fits the 10 x 10
    // devices the tests pass in.
    const CRect r(1, 1, 9, 7);
    for (int effect = 0; effect <= 15; ++effect)
        dm.FillEffect(dc, effect, r, RGB(9, 9, 9), 0, RGB(200, 9, 9), 5, 0);
    dm.FillLinearGradient(dc, r, 0, RGB(200, 9, 9), true);
    dm.AlphaBlend(dc, 0, 0, 8, 8, src, 0, 0, 50);
    dm.AlphaBlend(dc, 0, 0, 8, 8, src, 0, 0, 100);
    dm.AlphaChannelBlend(dc, 0, 0, 8, 8, src, 0, 0);
    dm.DrawShadow(dc, 0, 0, 8, 8, src, true, 3, 3);
    dm.DrawShadow(dc, 0, 0, 8, 8, src, false, 3, 3);
    dm.DrawBitmapImage(dc, 1, 1, 6, 6, src, true, 0, DM::IMAGE_EFFECT_SHADOW, true, 1, 1, 3, 3, 0);
    dm.DrawIconImage(dc, 1, 1, 6, 6, src, DM::IMAGE_EFFECT_BLUR_SHADOW, true, 1, 1, 3, 3, 0);
    dm.DrawStripImage(dc, 1, 1, 6, 6, src, 1, 4, 4, false, 0, 0, false, 0, 0, 0, 0, 0);
    dm.TileBlt(dc, 0, 0, 8, 8, src, 0, 0, 3, 3);
    dm.DrawFrame(dc, 1, 1, 7, 7, RGB(200, 0, 0), 0, 6, 1);
    dm.DrawFrameRect(dc, r, RGB(200, 0, 0), 0, 2, 2);
    dm.DrawStyledLine(dc, 0, 3, 8, 3, RGB(200, 0, 0), 6, 1);
}

TEST(DrawBounds, NullAndNon32BitDevicesAreLeftAlone) {
    const QImage src = Source(12, 9);
    for (QImage::Format format :
         {QImage::Format_Indexed8, QImage::Format_RGB888, QImage::Format_RGB16,
          QImage::Format_Grayscale8, QImage::Format_Mono}) {
        QImage dc(10, 10, format);
        // These formats store table indices, so they need colours before a pixel can be read. Two
        // entries are enough, as the fill below uses index 0.
        if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono)
            dc.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
        dc.fill(0);
        // A deep copy, so it cannot change along with dc.
        const QImage before = dc.copy();
        DM dm;
        DrawEverything(dm, dc, src);
        EXPECT_EQ(dc, before) << int(format);
        // Converting the device to 32 bits and assigning it back would show here.
        EXPECT_EQ(dc.format(), format);
    }
    QImage null;
    DM dm;
    DrawEverything(dm, null, src);
    EXPECT_TRUE(null.isNull());
}

TEST(DrawBounds, NullSourcesDrawNothing) {
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage dc = Device(10, 10, RGB(40, 50, 60), format);
        const QImage before = dc.copy();
        DM dm;
        // The null source reaches every blend, shadow, image and tile call, none of which may
        // leave a trace.
        DrawEverything(dm, dc, QImage());
        // The fills and frames draw; everything that reads the source does not.
        QImage expected = before.copy();
        // A second manager repeats just the source-free calls, in the same order, on a copy of the
        // untouched device. If a call with the null source drew anything that lasts, the two
        // images would differ.
        DM reference;
        const CRect r(1, 1, 9, 7);
        for (int effect = 0; effect <= 15; ++effect)
            reference.FillEffect(expected, effect, r, RGB(9, 9, 9), 0, RGB(200, 9, 9), 5, 0);
        reference.FillLinearGradient(expected, r, 0, RGB(200, 9, 9), true);
        reference.DrawFrame(expected, 1, 1, 7, 7, RGB(200, 0, 0), 0, 6, 1);
        reference.DrawFrameRect(expected, r, RGB(200, 0, 0), 0, 2, 2);
        reference.DrawStyledLine(expected, 0, 3, 8, 3, RGB(200, 0, 0), 6, 1);
        EXPECT_EQ(drawtest::CountDiffering(dc, expected), 0) << int(format);
    }
}

TEST(DrawBounds, SourcesOfAnyFormatAreRead) {
    for (QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGBA8888, QImage::Format_Grayscale8}) {
        // Built as ARGB32 and then converted, so that Source never writes to an indexed or grey
        // image.
        QImage src = Source(8, 8, QImage::Format_ARGB32).convertToFormat(format);
        DM dm;
        QImage dc = Device(8, 8, RGB(0, 0, 0));
        dm.AlphaBlend(dc, 0, 0, 8, 8, src, 0, 0, 100);
        // At 100 percent the blend is a plain copy, so Qt's own conversion to RGB32 gives the
        // wanted colour, including the losses of the grey and indexed formats. The mask drops the
        // alpha byte, which is not part of the comparison.
        EXPECT_EQ(dc.pixel(3, 3) & 0xFFFFFF,
                  src.convertToFormat(QImage::Format_RGB32).pixel(3, 3) & 0xFFFFFF)
            << int(format);
        QImage drawn = Device(8, 8, RGB(0, 0, 0));
        dm.DrawBitmapImage(drawn, 0, 0, 8, 8, src, false, 0, 0, false, 0, 0, 0, 0, 0);
        // Only asks that some pixel is no longer black; the exact colour is not compared.
        EXPECT_NE(drawtest::CountDiffering(drawn, Device(8, 8, RGB(0, 0, 0))), 0) << int(format);
    }
}

}  // namespace
