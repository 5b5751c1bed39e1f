// Bitmaps, icons and strip cells: colour effects, the transparent colour, alpha and shadows.
#include "orvanta/tooltip/richdrawmanager.h"
#include "orvanta/tooltip/tests/drawmanager_testutil.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using drawtest::At;
using drawtest::Device;
using DM = CRichDrawManager;

// Draws small images through the bitmap, icon and strip calls of the draw manager and reads the
// device back pixel by pixel. DrawThrough gives the three calls one signature, so the same table
// of effects, mask colours or shadow offsets runs over several paths and must give the same
// pixels. Sources are built by hand from a few flat colours, which keeps the expected values
// computable on paper. Later tests cover what differs between the paths: alpha, stretching, the
// choice of a strip cell and the shape that casts a shadow.
constexpr COLORREF kBackground = RGB(0, 128, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(10, 20, 30);

// How an image reaches the device: as a bitmap, as an icon, or as a cell of a strip.
enum class Path { Bitmap, Icon, Strip };

// The text goes into test names, picture names and failure messages, so it must stay free of
// characters that a test name cannot hold. A new enumerator would be reported as "strip" until it
// gets its own branch.
std::string PathName(Path p) {
    return p == Path::Bitmap ? "bitmap" : p == Path::Icon ? "icon" : "strip";
}
// GoogleTest finds this overload through the namespace of Path, so it has to stay beside the enum;
// without it failures would not show the path by name.
void PrintTo(Path p, std::ostream* os) {
    *os << PathName(p);
}

// Draws `image` at (x, y) in w x h through the path. A strip is made of three copies of the
// image side by side with black cells around the middle one, and its cell 1 is drawn.
void DrawThrough(Path path, DM& dm, QImage& dc, int x, int y, int w, int h, const QImage& image,
                 unsigned effect, bool useMask = false, COLORREF mask = kMagenta,
                 bool shadow = false, int dx = 0, int dy = 0, COLORREF shadowColour = kShadow) {
    switch (path) {
        case Path::Bitmap:
            dm.DrawBitmapImage(dc, x, y, w, h, image, useMask, mask, effect, shadow, dx, dy, 5, 5,
                               shadowColour);
            break;
        // The icon call has no mask parameters, so useMask and mask have no effect on this path.
        // Tables that depend on the mask colour therefore leave Path::Icon out.
        case Path::Icon:
            dm.DrawIconImage(dc, x, y, w, h, image, effect, shadow, dx, dy, 5, 5, shadowColour);
            break;
        case Path::Strip: {
            // The strip takes the image's own format, so an alpha channel survives the copy below.
            QImage strip(image.width() * 3, image.height(), image.format());
            // Black neighbours make a wrong cell offset visible: a draw that starts a column too
            // early or too late would bring black into the result.
            strip.fill(Qt::black);
            for (int yy = 0; yy < image.height(); ++yy)
                for (int xx = 0; xx < image.width(); ++xx)
                    strip.setPixel(image.width() + xx, yy, image.pixel(xx, yy));
            // The cell size is that of the source image while w and h are the size on the device,
            // so the two may differ.
            dm.DrawStripImage(dc, x, y, w, h, strip, 1, image.width(), image.height(), useMask,
                              mask, effect, shadow, dx, dy, 5, 5, shadowColour);
            break;
        }
    }
}

// --- effect flags on a known pixel ------------------------------------------------------------

struct EffectCase {
    const char* name;
    unsigned effect;
    COLORREF expected;  // of the pixel RGB(200, 100, 50)
};

// Names the case in test listings.
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

// Results are cut to whole numbers after each step. Darkening keeps three quarters, 50 to 37, and
// lightening adds a quarter, so both together give 37 * 5 / 4 = 46. Inversion comes after the
// others: mono with invert gives 255 - 10 = 245 in red, whereas mono applied last would leave
// kShadow unchanged.
const EffectCase kEffects[] = {
    {"none", 0, RGB(200, 100, 50)},
    {"grey", DM::IMAGE_EFFECT_GREY, RGB(124, 124, 124)},  // 59.8 + 58.7 + 5.7
    {"darken", DM::IMAGE_EFFECT_DARKEN, RGB(150, 75, 37)},
    {"lighten", DM::IMAGE_EFFECT_LIGHTEN, RGB(250, 125, 62)},
    {"mono", DM::IMAGE_EFFECT_MONO, kShadow},
    {"invert", DM::IMAGE_EFFECT_INVERT, RGB(55, 155, 205)},
    {"grey_invert", DM::IMAGE_EFFECT_GREY | DM::IMAGE_EFFECT_INVERT, RGB(131, 131, 131)},
    {"darken_then_lighten", DM::IMAGE_EFFECT_DARKEN | DM::IMAGE_EFFECT_LIGHTEN, RGB(187, 93, 46)},
    {"grey_then_mono", DM::IMAGE_EFFECT_GREY | DM::IMAGE_EFFECT_MONO, kShadow},
    {"mono_invert", DM::IMAGE_EFFECT_MONO | DM::IMAGE_EFFECT_INVERT, RGB(245, 235, 225)},
};

// Combining three paths with the ten effects gives 30 tests, so a flag handled differently in one
// path fails under that path's name.
class ImageEffect : public testing::TestWithParam<std::tuple<Path, EffectCase>> {};

TEST_P(ImageEffect, ChangesTheKnownPixelAsTheFlagsSay) {
    const auto [path, c] = GetParam();
    DM dm;
    QImage dc = Device(8, 8, kBackground);
    // The source is one flat colour and is drawn unscaled over pixels 2 to 5, so the two opposite
    // corners checked below must both hold the expected colour and their outer neighbours the
    // background.
    DrawThrough(path, dm, dc, 2, 2, 4, 4, Device(4, 4, RGB(200, 100, 50)), c.effect);
    drawtest::SavePicture(dc,
                          QString::fromStdString("image_effect_" + PathName(path) + "_" + c.name));
    EXPECT_EQ(At(dc, 2, 2), c.expected);
    EXPECT_EQ(At(dc, 5, 5), c.expected);
    EXPECT_EQ(At(dc, 1, 2), kBackground);
    EXPECT_EQ(At(dc, 6, 5), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageEffect,
                         testing::Combine(testing::Values(Path::Bitmap, Path::Icon, Path::Strip),
                                          testing::ValuesIn(kEffects)),
                         [](const testing::TestParamInfo<std::tuple<Path, EffectCase>>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. An effect name occurs once per path, so the path is
                             // put in front of it.
                             return PathName(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(ImageEffectBitmap, CreateEffectBitmapKeepsTheAlphaAndClearsMaskedPixels) {
    DM dm;
    QImage src(3, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(200, 100, 50, 77));
    src.setPixel(1, 0, qRgba(255, 0, 255, 0));    // the mask colour with alpha 0: masked
    src.setPixel(2, 0, qRgba(255, 0, 255, 255));  // the mask colour, opaque: not masked
    // The output is larger than the 3 x 1 source on purpose: the source is not stretched, and the
    // pixels beyond it come out as 0.
    const QImage out =
        dm.CreateEffectBitmap(src, 4, 2, DM::IMAGE_EFFECT_GREY, true, kMagenta, kShadow);
    ASSERT_EQ(out.size(), QSize(4, 2));
    // The effect changes the colour channels alone; alpha 77 passes through as it was.
    EXPECT_EQ(out.pixel(0, 0), qRgba(124, 124, 124, 77));
    EXPECT_EQ(out.pixel(1, 0), 0u);
    EXPECT_EQ(out.pixel(2, 0), qRgba(105, 105, 105, 255));  // 76.2 + 29.0 of magenta
    EXPECT_EQ(out.pixel(3, 1), 0u);                         // beyond the source: nothing read
    // Inverting turns masked pixels white, which is what the and-masks are made of.
    const QImage inverted =
        dm.CreateEffectBitmap(src, 3, 1, DM::IMAGE_EFFECT_INVERT, true, kMagenta, kShadow);
    // The masked pixel is cleared to 0 before the effect runs, so inverting gives white with alpha
    // still 0. Inverting the magenta itself would have given green, 0x0000FF00.
    EXPECT_EQ(inverted.pixel(1, 0), 0x00FFFFFFu);
    // A null source, a zero width and a negative height each give a null image, which callers can
    // test for.
    EXPECT_TRUE(dm.CreateEffectBitmap(QImage(), 3, 3, 0, false, 0, 0).isNull());
    EXPECT_TRUE(dm.CreateEffectBitmap(src, 0, 3, 0, false, 0, 0).isNull());
    EXPECT_TRUE(dm.CreateEffectBitmap(src, 3, -1, 0, false, 0, 0).isNull());
}

// --- the transparent colour -------------------------------------------------------------------

// 6 x 6 with a magenta frame around a red 4 x 4 centre.
QImage FramedRed(QImage::Format format = QImage::Format_RGB32) {
    // The default format has no alpha channel, so the border can become transparent through the
    // mask colour alone.
    QImage image = Device(6, 6, kMagenta, format);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

struct MaskCase {
    const char* name;
    unsigned effect;
    bool useMask;
    // Expected colours after the effect: centre for the red square, and border for the magenta
    // frame, which is the background colour when the mask is used.
    COLORREF centre;
    COLORREF border;
};

// Names the case in test listings.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageTransparentColour : public testing::TestWithParam<std::tuple<Path, MaskCase>> {};

TEST_P(ImageTransparentColour, LeavesTheDestinationWhereTheMaskColourIs) {
    const auto [path, c] = GetParam();
    DM dm;
    QImage dc = Device(10, 10, kBackground);
    // The mask is matched against the source colour, not the changed one. Grey turns magenta into
    // 105 and inversion turns it into green, so a comparison after the effect would miss the frame
    // and paint it over the background.
    DrawThrough(path, dm, dc, 2, 2, 6, 6, FramedRed(), c.effect, c.useMask);
    drawtest::SavePicture(dc,
                          QString::fromStdString("image_mask_" + PathName(path) + "_" + c.name));
    // Source pixels 1 and 4 land on 3 and 6, the two ends of the red centre. Pixels (2, 2) and (7,
    // 4) lie on the frame.
    EXPECT_EQ(At(dc, 3, 3), c.centre);
    EXPECT_EQ(At(dc, 6, 6), c.centre);
    EXPECT_EQ(At(dc, 2, 2), c.border);
    EXPECT_EQ(At(dc, 7, 4), c.border);
}

// The inverted image keeps its transparent colour too.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageTransparentColour,
    testing::Combine(testing::Values(Path::Bitmap, Path::Strip),
                     testing::Values(MaskCase{"masked", 0, true, RGB(255, 0, 0), kBackground},
                                     MaskCase{"unmasked", 0, false, RGB(255, 0, 0), kMagenta},
                                     MaskCase{"masked_grey", DM::IMAGE_EFFECT_GREY, true,
                                              RGB(76, 76, 76), kBackground},
                                     MaskCase{"masked_mono", DM::IMAGE_EFFECT_MONO, true, kShadow,
                                              kBackground},
                                     MaskCase{"masked_invert", DM::IMAGE_EFFECT_INVERT, true,
                                              RGB(0, 255, 255), kBackground},
                                     MaskCase{"unmasked_invert", DM::IMAGE_EFFECT_INVERT, false,
                                              RGB(0, 255, 255), RGB(0, 255, 0)})),
    [](const testing::TestParamInfo<std::tuple<Path, MaskCase>>& info) {
        return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

TEST(ImageTransparentColour, AnOtherMaskColourMatchesNothing) {
    DM dm;
    QImage dc = Device(8, 8, kBackground);
    // The mask differs from the frame colour by 1 in blue. The match is exact, so the frame is
    // drawn as ordinary magenta.
    dm.DrawBitmapImage(dc, 1, 1, 6, 6, FramedRed(), true, RGB(255, 0, 254), 0, false, 0, 0, 0, 0,
                       kShadow);
    EXPECT_EQ(At(dc, 1, 1), kMagenta);
}

// --- per-pixel alpha --------------------------------------------------------------------------

TEST(ImageAlpha, ABitmapWithAnAlphaChannelIsBlendedPerPixel) {
    QImage bitmap(4, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, qRgba(255, 0, 255, 0));  // mask colour with alpha 0: transparent
    bitmap.setPixel(1, 0, qRgba(255, 0, 0, 255));
    bitmap.setPixel(2, 0, qRgba(255, 255, 255, 128));
    bitmap.setPixel(3, 0, qRgba(0, 0, 255, 0));  // any colour with alpha 0 is transparent
    // Both settings must give the same picture, because the one magenta pixel already has alpha 0
    // and is transparent with or without the mask.
    for (bool useMask : {false, true}) {
        DM dm;
        QImage dc = Device(6, 3, kBlack);
        dm.DrawBitmapImage(dc, 1, 1, 4, 1, bitmap, useMask, kMagenta, 0, false, 0, 0, 0, 0,
                           kShadow);
        if (useMask)
            drawtest::SavePicture(dc, "image_alpha_bitmap");
        EXPECT_EQ(At(dc, 1, 1), kBlack) << useMask;
        EXPECT_EQ(At(dc, 2, 1), RGB(255, 0, 0)) << useMask;
        // White at alpha 128 over black gives 255 * 128 / 255 = 128; the tolerance of 1 leaves
        // room for rounding in the blend.
        EXPECT_NEAR(GetRValue(At(dc, 3, 1)), 128, 1) << useMask;
        EXPECT_EQ(At(dc, 4, 1), kBlack) << useMask;
    }
}

TEST(ImageAlpha, EffectsApplyToTheColourAndKeepTheAlpha) {
    QImage bitmap(2, 1, QImage::Format_ARGB32);
    bitmap.setPixel(0, 0, qRgba(255, 0, 0, 255));
    bitmap.setPixel(1, 0, qRgba(255, 0, 0, 0));
    DM dm;
    QImage dc = Device(2, 1, RGB(0, 0, 200));
    dm.DrawBitmapImage(dc, 0, 0, 2, 1, bitmap, false, 0, DM::IMAGE_EFFECT_GREY, false, 0, 0, 0, 0,
                       kShadow);
    // Opaque red becomes grey 255 * 0.299 = 76. The second pixel has the same red with alpha 0, so
    // the blue background must show through; an effect that reset the alpha would paint 76 there.
    EXPECT_EQ(At(dc, 0, 0), RGB(76, 76, 76));
    EXPECT_EQ(At(dc, 1, 0), RGB(0, 0, 200));
}

TEST(ImageAlpha, AnIconIsTransparentWhereItsAlphaIsZero) {
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 0, 0));
    icon.setPixel(1, 1, qRgba(255, 255, 0, 255));
    icon.setPixel(2, 1, qRgba(0, 0, 0, 255));  // opaque black stays black
    icon.setPixel(1, 2, qRgba(255, 255, 255, 128));
    // Inversion is the critical effect here: it turns the transparent black pixels white, and they
    // must still leave the background as it is.
    for (unsigned effect : {0u, unsigned(DM::IMAGE_EFFECT_INVERT)}) {
        DM dm;
        QImage dc = Device(6, 6, kBackground);
        dm.DrawIconImage(dc, 1, 1, 4, 4, icon, effect, false, 0, 0, 0, 0, kShadow);
        if (effect == 0)
            drawtest::SavePicture(dc, "image_alpha_icon");
        EXPECT_EQ(At(dc, 1, 1), kBackground) << effect;
        EXPECT_EQ(At(dc, 4, 4), kBackground) << effect;
        // Icon pixel (1, 1) lands on (2, 2), since the icon is drawn at (1, 1). Yellow inverts to
        // blue.
        EXPECT_EQ(At(dc, 2, 2), effect ? RGB(0, 0, 255) : RGB(255, 255, 0)) << effect;
        EXPECT_EQ(At(dc, 3, 2), effect ? kWhite : kBlack) << effect;
        // The background has no red, so half-transparent white gives about 128 in that channel.
        // Inverted, the pixel is half-transparent black and the red stays near 0.
        EXPECT_NEAR(GetRValue(At(dc, 2, 3)), effect ? 0 : 128, 1) << effect;
    }
}

TEST(ImageAlpha, AMonoIconIsItsOpaqueShapeInTheSingleColour) {
    QImage icon(3, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(200, 100, 50, 255));
    icon.setPixel(2, 0, qRgba(200, 100, 50, 60));
    DM dm;
    QImage dc = Device(3, 1, kBackground);
    // Mono takes its colour from the shadow colour argument, even though no shadow is drawn here.
    dm.DrawIconImage(dc, 0, 0, 3, 1, icon, DM::IMAGE_EFFECT_MONO, false, 0, 0, 0, 0, RGB(1, 2, 3));
    drawtest::SavePicture(dc, "image_mono_icon");
    EXPECT_EQ(At(dc, 0, 0), kBackground);
    EXPECT_EQ(At(dc, 1, 0), RGB(1, 2, 3));
    // Alpha 60 is enough to count as part of the shape, and the pixel gets the full colour.
    // Blending by 60 / 255 would have left a green of about 98 instead of 2.
    EXPECT_EQ(At(dc, 2, 0), RGB(1, 2, 3));
}

// --- scaling ----------------------------------------------------------------------------------

TEST(ImageScaling, BitmapsAndIconsAreStretchedToTheDrawnSize) {
    QImage two(2, 2, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 255, 0));
    two.setPixel(0, 1, qRgb(0, 0, 255));
    two.setPixel(1, 1, qRgb(255, 255, 255));
    for (Path path : {Path::Bitmap, Path::Icon}) {
        DM dm;
        QImage dc = Device(8, 8, kBlack);
        if (path == Path::Bitmap)
            dm.DrawBitmapImage(dc, 1, 1, 6, 6, two, false, 0, 0, false, 0, 0, 0, 0, kShadow);
        else
            dm.DrawIconImage(dc, 1, 1, 6, 6, two, 0, false, 0, 0, 0, 0, kShadow);
        drawtest::SavePicture(dc, QString::fromStdString("image_stretched_" + PathName(path)));
        ASSERT_EQ(At(dc, 1, 1), RGB(255, 0, 0)) << PathName(path);
        // Each source pixel becomes a 3 x 3 block, columns 1 to 3 and 4 to 6. The probes on both
        // sides of the seam hold pure colours, so the stretching does not smooth between
        // neighbours.
        EXPECT_EQ(At(dc, 3, 3), RGB(255, 0, 0)) << PathName(path);
        EXPECT_EQ(At(dc, 4, 3), RGB(0, 255, 0)) << PathName(path);
        EXPECT_EQ(At(dc, 3, 4), RGB(0, 0, 255)) << PathName(path);
        EXPECT_EQ(At(dc, 6, 6), kWhite) << PathName(path);
        EXPECT_EQ(At(dc, 7, 7), kBlack) << PathName(path);
    }
}

TEST(ImageScaling, SizesAndStretchedIconCopies) {
    DM dm;
    // A size other than the expected 0 x 0, so that a call which left it untouched for the null
    // image would fail.
    QSize size(9, 9);
    dm.GetIconSize(QImage(), &size);
    EXPECT_EQ(size, QSize(0, 0));
    dm.GetBitmapSize(Device(7, 3, kBlack), &size);
    EXPECT_EQ(size, QSize(7, 3));
    dm.GetIconSize(Device(16, 16, kBlack), &size);
    EXPECT_EQ(size, QSize(16, 16));
    // There is no result to check: the call must simply return when it gets a null image and no
    // place to store the size.
    dm.GetBitmapSize(QImage(), nullptr);
    EXPECT_EQ(dm.StretchIconCopy(Device(4, 4, kBlack), 10, 6).size(), QSize(10, 6));
    // A null source and a zero width both give a null copy.
    EXPECT_TRUE(dm.StretchIconCopy(QImage(), 10, 6).isNull());
    EXPECT_TRUE(dm.StretchIconCopy(Device(4, 4, kBlack), 0, 6).isNull());
}

// --- shadows ----------------------------------------------------------------------------------

TEST(ImageShadow, WithoutAShadowFlagTheImageMovesByTheOffset) {
    for (Path path : {Path::Bitmap, Path::Icon, Path::Strip}) {
        DM dm;
        QImage dc = Device(12, 12, RGB(200, 200, 200));
        DrawThrough(path, dm, dc, 2, 2, 4, 4, Device(4, 4, RGB(255, 0, 0)), 0, false, kMagenta,
                    true, 3, 2, RGB(0, 0, 0));
        // The shadow argument is true but the effect has no shadow flag, so the offset (3, 2)
        // moves the image itself from (2, 2) to (5, 4). Its old corner stays background and it
        // ends at (8, 7).
        EXPECT_EQ(At(dc, 2, 2), RGB(200, 200, 200)) << PathName(path);
        EXPECT_EQ(At(dc, 5, 4), RGB(255, 0, 0)) << PathName(path);
        EXPECT_EQ(At(dc, 8, 7), RGB(255, 0, 0)) << PathName(path);
        EXPECT_EQ(At(dc, 9, 7), RGB(200, 200, 200)) << PathName(path);
    }
}

TEST(ImageShadow, ShadowFlagDarkensUnderTheShapeByTheShadowColoursBlue) {
    for (Path path : {Path::Bitmap, Path::Strip}) {
        DM dm;
        QImage dc = Device(14, 14, RGB(200, 200, 200));
        // A shadow needs both the flag in the effect and the shadow argument. The shadow colour
        // has blue 128 with red and green 0, which shows that the blue value scales all three
        // channels: the result is an even grey and not a blue tint.
        DrawThrough(path, dm, dc, 2, 2, 6, 6, FramedRed(), DM::IMAGE_EFFECT_SHADOW, true, kMagenta,
                    true, 3, 2, RGB(0, 0, 128));
        drawtest::SavePicture(dc, QString::fromStdString("image_shadow_" + PathName(path)));
        EXPECT_EQ(At(dc, 3, 3), RGB(255, 0, 0)) << PathName(path);  // the image stays at (x, y)
        // This corner belongs to the magenta frame, so neither the image nor its shadow, which
        // starts at column 6, touches it.
        EXPECT_EQ(At(dc, 2, 2), RGB(200, 200, 200)) << PathName(path);
        // Under the red centre moved by (3, 2): columns 6..9, rows 5..8; 200 * 128 / 255 = 100.
        EXPECT_EQ(At(dc, 7, 8), RGB(100, 100, 100)) << PathName(path);
        EXPECT_EQ(At(dc, 9, 5), RGB(100, 100, 100)) << PathName(path);
        EXPECT_EQ(At(dc, 10, 5), RGB(200, 200, 200)) << PathName(path);  // under the magenta frame
        EXPECT_EQ(At(dc, 9, 9), RGB(200, 200, 200)) << PathName(path);
    }
}

TEST(ImageShadow, AnIconCastsTheShadowOfItsOpaqueShape) {
    QImage icon(6, 6, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 0, 0));
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) icon.setPixel(x, y, qRgba(255, 0, 0, 255));
    DM dm;
    QImage dc = Device(14, 14, RGB(200, 200, 200));
    // No mask colour is involved: the shape of the shadow comes from the icon's alpha. The opaque
    // square covers 3 to 6 in both directions, so its shadow covers columns 6 to 9 and rows 5 to
    // 8.
    dm.DrawIconImage(dc, 2, 2, 6, 6, icon, DM::IMAGE_EFFECT_SHADOW, true, 3, 2, 0, 0,
                     RGB(0, 0, 128));
    drawtest::SavePicture(dc, "image_shadow_icon");
    EXPECT_EQ(At(dc, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(dc, 9, 8), RGB(100, 100, 100));
    EXPECT_EQ(At(dc, 10, 8), RGB(200, 200, 200));
}

TEST(ImageShadow, TheShadowFlagAloneWithoutTheShadowArgumentDrawsNoShadow) {
    DM dm;
    QImage dc = Device(14, 14, RGB(200, 200, 200));
    dm.DrawBitmapImage(dc, 2, 2, 6, 6, FramedRed(), true, kMagenta, DM::IMAGE_EFFECT_SHADOW, false,
                       3, 2, 5, 5, kBlack);
    // The offset (3, 2) is ignored as well. Had the image moved, it would start at (5, 4) and
    // leave this pixel grey.
    EXPECT_EQ(At(dc, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(At(dc, 9, 8), RGB(200, 200, 200));
}

TEST(ImageShadow, BlurredShadowIsSofterAtItsEdge) {
    DM dm;
    QImage dc = Device(40, 40, RGB(220, 220, 220));
    const QImage square = Device(20, 20, RGB(40, 90, 200));
    dm.DrawBitmapImage(dc, 5, 5, 20, 20, square, false, 0, DM::IMAGE_EFFECT_BLUR_SHADOW, true, 10,
                       10, 7, 7, kBlack);
    drawtest::SavePicture(dc, "image_shadow_blurred");
    // The image covers 5 to 24 and the shadow starts at 15, so they overlap; the image is drawn on
    // top and keeps its colour. The shadow is probed at row 26, below the image.
    EXPECT_EQ(At(dc, 10, 10), RGB(40, 90, 200));
    // The shadow spans (15, 15) to (35, 35); its mask is shrunk into columns 18..30 and blurred
    // by 7: full darkness at columns 21..27, 5 of 7 dark at 29, none from 34.
    EXPECT_EQ(At(dc, 26, 26), kBlack);
    // The 7 pixels around column 29 are 26 to 32, of which 26 to 30 are dark. The remaining 2 of 7
    // let through 220 * 2 / 7 = 62.
    EXPECT_EQ(At(dc, 29, 26), RGB(62, 62, 62));
    EXPECT_EQ(At(dc, 34, 26), RGB(220, 220, 220));
    EXPECT_EQ(At(dc, 14, 26), RGB(220, 220, 220));
}

// --- strip cells ------------------------------------------------------------------------------

QRgb CellColour(int index) {
    // Indexes 0 to 6 give distinct colours with channels inside 0 to 255; at 7 the red would be
    // 280 and overflow its byte. The constant blue of 7 keeps the cells different from the black
    // background.
    return qRgb(40 * index, 255 - 30 * index, 7);
}

// A strip of cols x rows cells of 4 x 4, numbered row by row, each in its own colour.
QImage Strip(int cols, int rows) {
    QImage strip(cols * 4, rows * 4, QImage::Format_RGB32);
    // Integer division turns a pixel into its cell: with 3 columns, pixel (5, 6) belongs to cell 6
    // / 4 * 3 + 5 / 4 = 4.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, CellColour(y / 4 * cols + x / 4));
    return strip;
}

TEST(ImageStrip, DrawsTheCellOfTheIndexRowByRow) {
    const QImage strip = Strip(3, 2);
    for (int index = 0; index < 6; ++index) {
        DM dm;
        QImage dc = Device(8, 8, kBlack);
        dm.DrawStripImage(dc, 2, 2, 4, 4, strip, index, 4, 4, false, 0, 0, false, 0, 0, 0, 0,
                          kShadow);
        if (index == 4)
            drawtest::SavePicture(dc, "image_strip_cell4");
        // Index 4 of a strip with 3 columns is the middle cell of the second row, so this loop
        // covers the wrap to a new row as well as the column step.
        EXPECT_EQ(dc.pixel(2, 2), CellColour(index)) << index;
        EXPECT_EQ(dc.pixel(5, 5), CellColour(index)) << index;
        EXPECT_EQ(At(dc, 6, 6), kBlack) << index;
    }
}

TEST(ImageStrip, IndexesAndCellSizesWithoutAWholeCellDrawNothing) {
    struct Case {
        int cols, rows, index, cellW, cellH;
    };
    // Each entry breaks one condition and must be refused before the strip is read. The last one
    // pairs the largest int with cells of 1 x 1: the strip holds 12 * 8 = 96 of these, so the
    // index is far outside even though the cell size is valid.
    const Case cases[] = {
        {7, 1, 7, 4, 4},   // one past the last of seven cells
        {3, 2, 6, 4, 4},   // one past the last of six
        {3, 2, -1, 4, 4},  // negative index
        {3, 2, 0, 0, 4},   // no cell width
        {3, 2, 0, 4, 0},   // no cell height
        {3, 2, 0, -4, 4},  // negative cell width
        {3, 2, 0, 13, 4},  // wider than the strip
        {3, 2, 0, 4, 9},   // higher than the strip
        {3, 2, 2147483647, 1, 1},
    };
    for (const Case& c : cases) {
        DM dm;
        QImage dc = Device(8, 8, kBlack);
        const QImage before = dc;
        dm.DrawStripImage(dc, 2, 2, 4, 4, Strip(c.cols, c.rows), c.index, c.cellW, c.cellH, false,
                          0, 0, false, 0, 0, 0, 0, kShadow);
        EXPECT_EQ(drawtest::CountDiffering(dc, before), 0)
            << c.index << " " << c.cellW << "x" << c.cellH;
    }
    DM dm;
    QImage dc = Device(8, 8, kBlack);
    // The last valid index of the seven-cell strip does draw, which places the limit exactly
    // between 6 and 7.
    dm.DrawStripImage(dc, 2, 2, 4, 4, Strip(7, 1), 6, 4, 4, false, 0, 0, false, 0, 0, 0, 0,
                      kShadow);
    EXPECT_EQ(dc.pixel(3, 3), CellColour(6));
    dm.DrawStripImage(dc, 0, 0, 8, 8, QImage(), 0, 4, 4, false, 0, 0, false, 0, 0, 0, 0, kShadow);
    // The null strip was aimed at the whole device, so the colour from the previous draw surviving
    // here shows that it was not even cleared.
    EXPECT_EQ(dc.pixel(3, 3), CellColour(6));
}

TEST(ImageStrip, ALeftoverPartialCellDoesNotCount) {
    // 12 x 4 with cells 5 wide: two whole cells; index 2 would be the partial third.
    DM dm;
    QImage dc = Device(8, 8, kBlack);
    dm.DrawStripImage(dc, 0, 0, 5, 4, Strip(3, 1), 2, 5, 4, false, 0, 0, false, 0, 0, 0, 0,
                      kShadow);
    // This has to be checked before the second draw, which covers the same pixels.
    EXPECT_EQ(At(dc, 1, 1), kBlack);
    dm.DrawStripImage(dc, 0, 0, 5, 4, Strip(3, 1), 1, 5, 4, false, 0, 0, false, 0, 0, 0, 0,
                      kShadow);
    // Cells of width 5 do not line up with the coloured squares of width 4, so cell 1 starts
    // inside square 1 and reaches square 2 at strip column 8, which is device column 3.
    EXPECT_EQ(dc.pixel(0, 0), CellColour(1));  // strip columns 5..9: cell 1 then cell 2
    EXPECT_EQ(dc.pixel(3, 0), CellColour(2));
}

TEST(ImageDrawing, GalleryOfEffectsAndShadows) {
    QImage art(16, 16, QImage::Format_RGB32);
    art.fill(ToQColor(kMagenta));
    // The disc keeps pixels closer than 6 to (8, 8), so it spans columns 3 to 13 in its middle
    // row. The rest stays magenta and becomes transparent when drawn.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 36)
                art.setPixel(x, y, qRgb(230, 60 + 10 * y, 20 + 10 * x));
    const unsigned effects[] = {0,
                                DM::IMAGE_EFFECT_GREY,
                                DM::IMAGE_EFFECT_DARKEN,
                                DM::IMAGE_EFFECT_LIGHTEN,
                                DM::IMAGE_EFFECT_MONO,
                                DM::IMAGE_EFFECT_INVERT,
                                DM::IMAGE_EFFECT_SHADOW,
                                DM::IMAGE_EFFECT_BLUR_SHADOW};
    DM dm;
    QImage dc = Device(8 * 44, 44, RGB(240, 240, 230));
    // The last two effects are the shadow ones, so the shadow argument is true from index 6 on.
    // The earlier cells must get false, because true without a shadow flag would move the image by
    // the offset.
    for (int i = 0; i < 8; ++i)
        dm.DrawBitmapImage(dc, 4 + 44 * i, 4, 32, 32, art, true, kMagenta, effects[i], i >= 6, 4, 4,
                           5, 5, RGB(60, 60, 100));
    drawtest::SavePicture(dc, "image_gallery");
    // Each cell: the art's centre pixel RGB(230, 140, 100), drawn twice its size, as its
    // effect makes it; the magenta corner lets the background through.
    const COLORREF centre[] = {RGB(230, 140, 100), RGB(162, 162, 162), RGB(172, 105, 75),
                               RGB(255, 175, 125), RGB(60, 60, 100),   RGB(25, 115, 155),
                               RGB(230, 140, 100), RGB(230, 140, 100)};
    for (int i = 0; i < 8; ++i) {
        const int x = 4 + 44 * i;
        // The 16 x 16 art is drawn at 32 x 32, so device offset 16 shows source pixel (8, 8).
        // Lightening its red gives 230 * 5 / 4 = 287, which is clamped to 255.
        EXPECT_EQ(At(dc, x + 16, 20), centre[i]) << "cell " << i;
        EXPECT_EQ(At(dc, x, 4), RGB(240, 240, 230)) << "cell " << i;
    }
    // The shadows lie 4 pixels right and down, where the image is transparent: the hard one
    // darkens the background by the shadow colour's blue (100 of 255), the blurred one less
    // at the disc's edge.
    const int edge = 4 + 44 * 6 + 30;
    // This is offset 30 in the cell of the hard shadow. Moved back by 4 and halved, it falls on
    // source column 13, the disc's last one, while the unmoved image is transparent there. The
    // background darkens to 240 * 100 / 255 = 94 and 230 * 100 / 255 = 90.
    EXPECT_EQ(At(dc, edge, 24), RGB(94, 94, 90));
    EXPECT_EQ(At(dc, edge - 30 + 4, 24), RGB(240, 240, 230)) << "no shadow beside the disc";
    // One cell further right lies the same spot under the blurred shadow. It must be lighter than
    // the hard shadow's 94 but still darker than the background's 240; the exact value is left
    // open.
    const COLORREF blurred = At(dc, edge + 44, 24);
    EXPECT_GT(GetRValue(blurred), 94);
    EXPECT_LT(GetRValue(blurred), 240);
}

}  // namespace
