// The textured pattern fills: a palette from the three colours and one palette index per pixel,
// rendered into the 8-bit canvas m_dibPattern.
#include "orvanta/tooltip/richdrawmanager.h"

#include <algorithm>

namespace {

int64_t Cube(int64_t t) {
    return t * t * t / 16384;
}

int Blend128(int a, int b, int i) {
    return ((128 - i) * a + i * b) / 128;
}

QRgb PaletteEntry(COLORREF a, COLORREF b, int i) {
    return qRgb(Blend128(GetRValue(a), GetRValue(b), i), Blend128(GetGValue(a), GetGValue(b), i),
                Blend128(GetBValue(a), GetBValue(b), i));
}

// 256 entries from end (0) over mid to begin (255), moved toward begin by coloring percent.
QList<QRgb> PatternPalette(COLORREF begin, COLORREF mid, COLORREF end, int coloring) {
    QList<QRgb> palette(256);
    for (int i = 0; i <= 128; ++i) palette[i] = PaletteEntry(end, mid, i);
    for (int i = 1; i <= 128; ++i) palette[127 + i] = PaletteEntry(mid, begin, i);
    const int k = std::min(coloring, 100);
    auto toward = [k](int c, int b) { return (c * (100 - k) + b * k) / 100; };
    for (QRgb& e : palette) {
        e = qRgb(toward(qRed(e), GetRValue(begin)), toward(qGreen(e), GetGValue(begin)),
                 toward(qBlue(e), GetBValue(begin)));
    }
    return palette;
}

// Sizes and bounds of one pattern fill.
struct PatternFrame {
    int64_t w = 1;   // rectangle width
    int64_t h = 1;   // rectangle height
    int64_t g = 0;   // granularity
    int64_t lo = 0;  // g
    int64_t hi = 0;  // 255 - g
    int64_t q = 1;   // divisor that turns a random number into noise of 0 .. 2g
};

// A divisor of the form 32767 / n that stays at least 1 for sizes beyond 32767.
int64_t RandDivisor(int64_t n) {
    return std::max<int64_t>(1, 32767 / std::max<int64_t>(n, 1));
}

// Palette index of hardbump at row i (from the bottom) and column j, without the noise terms,
// given the first-pass value.
int64_t HardBumpEdge(const PatternFrame& f, int64_t first, int64_t i, int64_t j) {
    const int64_t e = std::min<int64_t>(f.w / 6, 16);
    if (e == 0)
        return first;  // a rectangle under 6 pixels wide has no bevel
    // Squares of sizes past 2^31 do not fit 64 bits; 128 bits hold them for any int rectangle.
    using Wide = __int128;
    const Wide s = Wide(f.h) * f.h / 4;
    const int64_t dy = i - f.h / 2;
    const int64_t dx = j - f.w / 2;
    // With h < 2 the only row is the middle one, so the bevel does not bend.
    const int64_t edge = (f.w / 2 - e) + (s == 0 ? 0 : int64_t(Wide(dy) * dy * e / s));
    if (dx > edge)
        return f.lo + (f.w - j) * 128 / e;
    if (dx + edge < 0)
        return f.hi - j * 128 / e;
    return first;
}

// Palette index of a pattern at row i (counted from the bottom edge) and column j (from the
// left edge), before it is stored as a byte; `streak` is what the metal streaks left there.
template <typename Noise>
int64_t PatternValue(int effect, const PatternFrame& f, int64_t i, int64_t j, int64_t streak,
                     Noise&& noise) {
    auto bump = [](int64_t t, int64_t strength) { return 128 + strength * Cube(t) / 128; };
    switch (effect) {
        case CRichDrawManager::EFFECT_NOISE:
            return 128 + noise();
        case CRichDrawManager::EFFECT_DIAGSHADE: {
            const int64_t a = (f.hi - f.lo) / 2;
            return f.lo + a * i / f.h + (f.w - j) * a / f.w + noise();
        }
        case CRichDrawManager::EFFECT_HSHADE:
            return f.lo + (f.hi - f.lo) * i / f.h + noise();
        case CRichDrawManager::EFFECT_VSHADE:
            return f.lo + (f.w - j) * (f.hi - f.lo) / f.w + noise();
        case CRichDrawManager::EFFECT_HBUMP:
            return bump(i * 255 / f.h - 127, 128 - f.g) + noise();
        case CRichDrawManager::EFFECT_VBUMP:
            return bump((f.w - j) * 255 / f.w - 127, 128 - f.g) + noise();
        case CRichDrawManager::EFFECT_SOFTBUMP: {
            const int64_t ti = i * 255 / f.h - 127;
            const int64_t tj = (f.w - j) * 255 / f.w - 127;
            int64_t v = 128 + (128 - f.g) * (Cube(ti) + Cube(tj)) / 128;
            if (v < f.lo)
                v = f.lo;
            if (v > f.hi)
                v = f.hi;
            return v + noise();
        }
        case CRichDrawManager::EFFECT_HARDBUMP: {
            const int64_t first = bump(i * 255 / f.h - 127, 128 - 2 * f.g) + noise();
            return HardBumpEdge(f, first, i, j) + noise();
        }
        default: {  // metal: the streaks over a diagonal shade, with noise that does not go below 0
            const int64_t a = (f.hi - f.lo - 40) / 2;
            return streak + a * i / f.h + (f.w - j) * a / f.w + (noise() + f.g);
        }
    }
}

// The 200 random diagonal streaks of the metal pattern, in rectangle coordinates with y from
// the top edge; the canvas holds the part of the rectangle from (offX, offY).
template <typename Rand>
void DrawMetalStreaks(QImage& canvas, const PatternFrame& f, int64_t offX, int64_t offY,
                      Rand&& rand) {
    auto put = [&](int64_t px, int64_t py, int shade) {
        px -= offX;
        py -= offY;
        if (px >= 0 && py >= 0 && px < canvas.width() && py < canvas.height())
            canvas.scanLine(int(py))[px] = uchar(shade);
    };
    for (int n = 0; n < 200; ++n) {
        const int64_t x = rand() / RandDivisor(f.w);
        const int64_t y = rand() / RandDivisor(f.h);
        const int64_t len = (rand() / RandDivisor(std::min(f.w, f.h))) / 2;
        const int shade = rand() / (32767 / 40);
        for (int64_t k = 0; k < len; ++k) {
            if (x - k > 0 && y + k < f.h)
                put(x - k, y + k, shade);
            if (x + k < f.w && y - k > 0)
                put(f.w - x + k, y - k, shade);
        }
    }
}

}  // namespace

void CRichDrawManager::RenderPattern(int effect, const CRect& rect, const CRect& visible,
                                     COLORREF begin, COLORREF mid, COLORREF end, int granularity,
                                     int coloring) {
    m_dibPattern = QImage(visible.Width(), visible.Height(), QImage::Format_Indexed8);
    if (m_dibPattern.isNull())
        return;
    m_dibPattern.setColorTable(PatternPalette(begin, mid, end, coloring));
    m_dibPattern.fill(0);

    PatternFrame f;
    f.w = int64_t(rect.right) - rect.left;
    f.h = int64_t(rect.bottom) - rect.top;
    f.g = granularity;
    f.lo = f.g;
    f.hi = 255 - f.g;
    f.q = 32767 / std::max<int64_t>(2 * f.g, 1);
    auto rand = [this] { return NextRand(); };
    auto noise = [&] { return NextRand() / f.q - f.g; };

    const int64_t offX = int64_t(visible.left) - rect.left;  // canvas origin within the rectangle
    const int64_t offY = int64_t(visible.top) - rect.top;
    if (effect == EFFECT_METAL)
        DrawMetalStreaks(m_dibPattern, f, offX, offY, rand);
    for (int r = 0; r < m_dibPattern.height(); ++r) {
        uchar* row = m_dibPattern.scanLine(r);
        const int64_t i = f.h - 1 - (offY + r);
        for (int c = 0; c < m_dibPattern.width(); ++c)
            row[c] = uchar(PatternValue(effect, f, i, offX + c, row[c], noise) & 0xFF);
    }
}
