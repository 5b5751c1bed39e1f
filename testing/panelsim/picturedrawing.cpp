/*
 * Computes the picture from arithmetic alone and returns it as a JPEG. YardAt gives the colour of
 * one point in shares of the width and height, so the same scene comes out at different picture
 * sizes. It paints from back to front, and each later layer replaces or tints the colour so far.
 * Colours stay in doubles until ToRgb rounds them into the image. The two stamps go on last,
 * because they darken pixels that must already be drawn.
 */
#include "testing/panelsim/picturedrawing.h"

#include <algorithm>
#include <cmath>

#include "testing/panelsim/jpegwriter.h"

namespace panelsim {

namespace {

// A glyph is 5 dots wide: 7 rows above the base line and 2 below it for the descenders, one
// byte a row, the leftmost dot in bit 4.
struct Glyph {
    char character;
    // A row of 0x11 is 10001 in binary and lights the two outer dots; 0x1F lights all five.
    uint8_t rows[9];
};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;
// The extra column is the blank gap between neighbouring characters.
constexpr int kAdvance = kGlyphWidth + 1;

// The entry for '?' must stay: GlyphOf returns it for every character not listed here.
constexpr Glyph kFont[] = {
    {' ', {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0, 0}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0, 0}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0, 0}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E, 0, 0}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0, 0}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0, 0}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0, 0}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0, 0}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0, 0}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0, 0}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0, 0}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0, 0}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0, 0}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0, 0}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0, 0}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0, 0}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0, 0}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0, 0}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0, 0}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0, 0}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0, 0}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0, 0}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0, 0}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0, 0}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0, 0}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0, 0}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0, 0}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0, 0}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0, 0}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0, 0}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0, 0}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0, 0}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0, 0}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0, 0}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0, 0}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0, 0}},
    {'a', {0, 0, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0, 0}},
    {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E, 0, 0}},
    {'c', {0, 0, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0, 0}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0, 0}},
    {'e', {0, 0, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0, 0}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0, 0}},
    {'g', {0, 0, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0, 0}},
    {'i', {0x04, 0, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0, 0}},
    {'j', {0x02, 0, 0x06, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0, 0}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0, 0}},
    {'m', {0, 0, 0x1A, 0x15, 0x15, 0x11, 0x11, 0, 0}},
    {'n', {0, 0, 0x16, 0x19, 0x11, 0x11, 0x11, 0, 0}},
    {'o', {0, 0, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0, 0}},
    {'p', {0, 0, 0x1E, 0x11, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0, 0, 0x0F, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {'r', {0, 0, 0x16, 0x19, 0x10, 0x10, 0x10, 0, 0}},
    {'s', {0, 0, 0x0F, 0x10, 0x0E, 0x01, 0x1E, 0, 0}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0, 0}},
    {'u', {0, 0, 0x11, 0x11, 0x11, 0x13, 0x0D, 0, 0}},
    {'v', {0, 0, 0x11, 0x11, 0x11, 0x0A, 0x04, 0, 0}},
    {'w', {0, 0, 0x11, 0x11, 0x15, 0x15, 0x0A, 0, 0}},
    {'x', {0, 0, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0, 0}},
    {'y', {0, 0, 0x11, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0, 0, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0, 0}},
    {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C, 0, 0}},
    {',', {0, 0, 0, 0, 0, 0x0C, 0x0C, 0x04, 0x08}},
    {'-', {0, 0, 0, 0x1F, 0, 0, 0, 0, 0}},
    {'+', {0, 0x04, 0x04, 0x1F, 0x04, 0x04, 0, 0, 0}},
    {'_', {0, 0, 0, 0, 0, 0, 0x1F, 0, 0}},
    {'/', {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0, 0, 0}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02, 0, 0}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08, 0, 0}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A, 0, 0}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D, 0, 0}},
    {'\'', {0x0C, 0x04, 0x08, 0, 0, 0, 0, 0, 0}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0, 0x04, 0, 0}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0, 0x04, 0, 0}},
};

// Searches the table from the start and remembers '?' on the way, so the fallback is known once
// the search ends without a match. Without a '?' entry the last line would dereference a null
// pointer.
const Glyph& GlyphOf(char c) {
    const Glyph* unknown = nullptr;
    for (const Glyph& g : kFont) {
        if (g.character == c)
            return g;
        if (g.character == '?')
            unknown = &g;
    }
    return *unknown;
}

struct Colour {
    double r, g, b;
};

// The clamp lets callers pass a share beyond the ends: YardAt's fy / kHorizon reaches almost 2 at
// the bottom of the picture and then simply gives b. Between 100 and 200, t = 0.25 gives 125.
Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Nothing is clamped here: a factor above 1 brightens, and ToRgb deals with what leaves the range.
Colour Scaled(Colour c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

double Square(double v) {
    return v * v;
}

// The tree's crown: three overlapping discs (centre x, centre y, radius, as parts of the
// picture's height except x, a share of its width).
constexpr double kCrown[][3] = {{0.18, 0.31, 0.16}, {0.10, 0.39, 0.11}, {0.26, 0.38, 0.11}};
// Laid out as kCrown is; InDiscs takes exactly three discs, so another number of them does not
// compile.
constexpr double kCloud[][3] = {{0.50, 0.22, 0.04}, {0.55, 0.20, 0.06}, {0.60, 0.22, 0.04}};

// Multiplying the x distance by aspect turns it into a share of the height, the unit of the
// radius, so the discs come out round. At 640 x 480, 0.1 of the width is 64 pixels, or 0.133 of
// the height.
bool InDiscs(const double (&discs)[3][3], double fx, double fy, double aspect) {
    for (const auto& d : discs)
        if (Square((fx - d[0]) * aspect) + Square(fy - d[1]) < Square(d[2]))
            return true;
    return false;
}

// The colour at (fx, fy), both as shares of the picture's size; aspect is width over height.
Colour YardAt(double fx, double fy, double aspect) {
    constexpr double kHorizon = 0.5;
    constexpr Colour kSkyTop{85, 135, 200}, kSkyLow{185, 212, 235}, kSun{255, 246, 205};
    constexpr Colour kHedge{42, 82, 48}, kLawnFar{125, 168, 82}, kLawnNear{62, 118, 46};
    constexpr Colour kPath{188, 178, 158}, kWood{196, 164, 116}, kBark{92, 68, 44};
    constexpr Colour kLeaves{54, 112, 48};
    Colour c = Mix(kSkyTop, kSkyLow, fy / kHorizon);
    // The distance from the sun's centre, counted in sun radii (0.06 of the height): below 1 lies
    // the disc itself.
    const double sun = std::sqrt(Square((fx - 0.8) * aspect) + Square(fy - 0.13)) / 0.06;
    // The glow fades from a share of 0.55 at the rim to nothing at 3.5 radii. At 2.25 radii it is
    // 0.55 * 0.5 * 0.5, about 0.14; max keeps the square from growing again farther out.
    c = sun < 1 ? kSun : Mix(c, kSun, 0.55 * Square(std::max(0.0, 1 - (sun - 1) / 2.5)));
    if (InDiscs(kCloud, fx, fy, aspect))
        c = Mix(c, {250, 250, 252}, 0.85);
    // The two waves move the edge by at most 0.025 around 0.42, so it stays between 0.395 and
    // 0.445, above the horizon.
    const double hedgeTop = kHorizon - 0.08 + 0.015 * std::sin(fx * 23) + 0.01 * std::sin(fx * 57);
    if (fy > hedgeTop)
        c = Scaled(kHedge, 0.9 + 0.25 * (fy - hedgeTop) / 0.08);
    if (fy > kHorizon) {
        // Runs from 0 at the horizon to 1 at the bottom edge and drives the lawn's colour, the
        // stripes and the path's width.
        const double depth = (fy - kHorizon) / (1 - kHorizon);
        c = Mix(kLawnFar, kLawnNear, depth);
        // Mowing stripes that open towards the camera.
        const double across = (fx - 0.5) / (0.15 + depth);
        // Adding an even 100 keeps the parity and makes the stripe number positive: across * 6
        // stays within 20 of zero, so the sum lies between 80 and 120.
        if (int(std::floor(across * 6 + 100)) % 2 == 0)
            c = Scaled(c, 1.07);
        // Half the path's width grows from 0.03 at the horizon to 0.23 at the bottom, while its
        // centre drifts from 0.5 to 0.56.
        const double halfPath = 0.03 + 0.2 * depth;
        if (std::abs(fx - 0.5 - 0.06 * depth) < halfPath)
            c = Scaled(kPath, 0.92 + 0.12 * depth);
        if (Square((fx - 0.23) / 0.13) + Square((fy - 0.72) / 0.035) < 1)
            c = Scaled(c, 0.72);  // the tree's shadow
    }
    // The fence: pickets with pointed tops and two rails, lit from the right.
    const double picket = std::fmod(fx * 22, 1.0);
    // picket runs from 0 to 1 over each of the 22 repeats, with wood in the first half. The tip,
    // at 0.25, reaches up to 0.37; the sides, at 0 and 0.5, only to 0.40, as a smaller fy is
    // higher up.
    const double top = kHorizon - 0.13 + 0.03 * std::abs(picket - 0.25) / 0.25;
    const bool onPicket = picket < 0.5 && fy > top && fy < kHorizon + 0.01;
    const bool onRail =
        (std::abs(fy - (kHorizon - 0.09)) < 0.008 || std::abs(fy - (kHorizon - 0.025)) < 0.008);
    // Testing the picket first puts the rails behind it; they show only in the gaps.
    if (onPicket)
        c = Scaled(kWood, picket < 0.38 ? 1.0 : 0.78);
    else if (onRail)
        c = Scaled(kWood, 0.7);
    // Drawn after the fence, so the trunk stands in front of it; the crown then hides the trunk's
    // upper part.
    if (std::abs(fx - 0.18) < 0.018 && fy > 0.3 && fy < 0.72)
        c = Scaled(kBark, fx < 0.18 ? 0.85 : 1.05);
    // The shade falls from 1.2 at 0.15, the top of the highest disc, to 0.6 at 0.50, the bottom of
    // the lowest one.
    if (InDiscs(kCrown, fx, fy, aspect))
        c = Scaled(kLeaves, 1.2 - 0.6 * (fy - 0.15) / 0.35);
    // The lens darkens the corners a little.
    return Scaled(c, 1 - 0.45 * (Square(fx - 0.5) + Square(fy - 0.5)));
}

Rgb ToRgb(Colour c) {
    // Clamped before the cast, which would otherwise wrap 260 to 4. The limits are long because
    // lround returns long and std::clamp wants one type.
    auto channel = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The yard, without stamps.
RgbImage YardScene(int width, int height) {
    RgbImage image(width, height);
    const double aspect = height > 0 ? double(width) / height : 1;
    // The half added to x and y samples each pixel at its centre, so fx and fy lie strictly
    // between 0 and 1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.Set(x, y, ToRgb(YardAt((x + 0.5) / width, (y + 0.5) / height, aspect)));
    return image;
}

// text with its top left at (left, top), each dot of the font scale x scale pixels; the
// letters, digits, space and common signs of ASCII have glyphs, any other byte shows as '?'.
void DrawText(RgbImage& image, int left, int top, const std::string& text, int scale, Rgb colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Works by bytes, not characters: a letter that takes two bytes in UTF-8 shows as two '?'.
        const Glyph& glyph = GlyphOf(text[i]);
        const int x0 = left + int(i) * kAdvance * scale;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Column 0 shifts by 4 and so reads bit 4, the leftmost dot. Unlit dots are
                // skipped, which leaves the background as it was.
                if ((glyph.rows[row] >> (kGlyphWidth - 1 - column) & 1) == 0)
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.Set(x0 + column * scale + dx, top + row * scale + dy, colour);
            }
    }
}

// Leaves out the gap after the last character: 8 characters at scale 3 take (8 * 6 - 1) * 3 = 141
// pixels. Empty text needs its own case, as the formula would give a negative width.
int TextWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : (int(text.size()) * kAdvance - 1) * scale;
}

int TextHeight(int scale) {
    return kGlyphHeight * scale;
}

// A camera's stamp: light text on a darkened band around it.
void Stamp(RgbImage& image, int left, int top, const std::string& text, int scale) {
    // The band must be darkened before the text is drawn, or the text would be dimmed too. Each
    // channel drops to two fifths, so 200 becomes 80.
    const int pad = scale * 2;
    for (int y = top - pad; y < top + TextHeight(scale) + pad; ++y)
        for (int x = left - pad; x < left + TextWidth(text, scale) + pad; ++x) {
            const Rgb c = image.Get(x, y);
            image.Set(x, y, {uint8_t(c.r * 2 / 5), uint8_t(c.g * 2 / 5), uint8_t(c.b * 2 / 5)});
        }
    DrawText(image, left, top, text, scale, {245, 245, 235});
}

}  // namespace

std::vector<uint8_t> CameraPicture(const std::string& zoneName, const std::string& time, int width,
                                   int height) {
    RgbImage image = YardScene(width, height);
    // Below 80 rows the division gives 0, which would draw no text at all; max keeps one pixel a
    // dot.
    const int scale = std::max(1, (height + 80) / 160);  // 2 at 240 rows, 3 at 480
    // Twice the band's padding, so the band itself ends 2 * scale pixels short of the picture's
    // edge.
    const int margin = 4 * scale;
    Stamp(image, margin, margin, zoneName, scale);
    // Aligned by the text's right and bottom ends: at 640 x 480 an eight-character time starts at
    // x = 640 - 12 - 141 = 487 and y = 480 - 12 - 27 = 441.
    Stamp(image, width - margin - TextWidth(time, scale), height - margin - TextHeight(scale), time,
          scale);
    return EncodeJpeg(image);
}

std::string TimeOfDay(std::time_t t) {
    std::tm local{};
    // Fills the caller's own struct, where localtime would share a static one between threads. The
    // result follows the process's time zone.
    localtime_r(&t, &local);
    char text[16] = "";
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace panelsim
