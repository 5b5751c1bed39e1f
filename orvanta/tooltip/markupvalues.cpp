// Value forms of the markup: colours, sizes and units, keywords and image attributes.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Sizes are kept within a range that no drawing needs to exceed, so that sums of them can
// never overflow.
constexpr long long kMaxSize = 100000;

// The argument is 64 bits wide so that products and sums are cut down before they are narrowed to
// int.
int ClampSize(long long v) { return int(std::clamp(v, -kMaxSize, kMaxSize)); }


// The number at the start of a text that ends with a zero (the data of a QByteArray, or a view
// that ends where one does).
unsigned long long ReadCNumber(const char* text) { return std::strtoull(text, nullptr, 0); }

// Decimal, unlike ReadCNumber, which also takes "0x10" as 16 and "010" as 8. It stops at the first
// character that is no digit, so "12px" gives 12, and text without a number gives 0.
long long ReadLeadingInt(const char* text) { return std::strtoll(text, nullptr, 10); }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Takes "#" with six hex digits, a number or a colour name. "#FF8000" is red 255, green 128, blue
// 0. A number becomes the COLORREF itself, without being taken apart into red, green and blue.
COLORREF CRichHtmlDrawer::ParseColor(const QByteArray& value, COLORREF current) const {
    if (value.isEmpty()) return current;
    if (value[0] == '#') {
        // Checked before the conversion, because strtoul would accept the digits before a bad one;
        // a malformed value keeps the current colour.
        if (value.size() != 7 || !std::all_of(value.begin() + 1, value.end(), IsHex)) return current;
        const unsigned rgb = unsigned(std::strtoul(value.constData() + 1, nullptr, 16));
        return RGB(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
    }
    if (value[0] >= '0' && value[0] <= '9') return COLORREF(ReadCNumber(value.constData()) & 0xFFFFFFFFu);
    return GetColorByName(value, current);
}

bool CRichHtmlDrawer::IsPercent(const QByteArray& value) { return !value.isEmpty() && value.back() == '%'; }

// Gives pixels. An empty value keeps current, while a word without digits such as "auto" gives 0.
// Units count whole numbers, since reading stops at a decimal point. With htmlSizes, a bare 1 to 7
// selects a font size from the table.
int CRichHtmlDrawer::ParseSize(const QByteArray& value, int current, bool htmlSizes) const {
    if (value.isEmpty()) return current;
    // A percentage is a share of current, sign included: "150%" of 20 is 30, and "-50%" of 10 is
    // -5, not 10 less something.
    if (IsPercent(value)) return ClampSize(MulDiv(current, std::clamp(ReadLeadingInt(value.constData()), -kMaxSize, kMaxSize), 100));
    int sign = 0;
    if (value[0] == '+' || value[0] == '-') sign = value[0] == '+' ? 1 : -1;
    // The number after the sign, a view that ends where value does.
    const QByteArrayView v = QByteArrayView(value).sliced(sign != 0 ? 1 : 0);
    const long long n = std::clamp(ReadLeadingInt(v.data()), -kMaxSize, kMaxSize);
    // The last two characters, or all of a shorter text. For "12" that is "12", which matches no
    // unit and falls to the plain number below.
    const QByteArrayView unit = v.size() > 2 ? v.last(2) : v;
    // Two letters compared as they are: sizes are read at nearly every tag.
    const auto is = [&unit](const char (&u)[3]) {
        return unit.size() == 2 && unit.data()[0] == u[0] && unit.data()[1] == u[1];
    };
    // The vertical resolution serves for widths as well. At 96 dots per inch "12pt" is 12 * 96 /
    // 72 = 16 pixels, and "1cm" is 37.8, cut to 37.
    const long long d = m_dpiY;
    long long r;
    if (is("px")) r = n;
    else if (is("ex")) r = n * TextExtent("x").height();
    else if (is("em")) r = n * (m_metrics ? m_metrics->height() : 0);
    else if (is("in")) r = n * d;
    else if (is("cm")) r = (long long)(double(n) * double(d) / 2.54);
    else if (is("mm")) r = (long long)(double(n) * double(d) / 25.4);
    else if (is("pt")) r = n * d / 72;
    else if (is("pc")) r = n * d / 6;
    else {
        // Compared as unsigned, so that a huge number is cut to kMaxSize before it is turned into
        // a signed one.
        r = (long long)std::min<unsigned long long>(ReadCNumber(v.data()), kMaxSize);
        static const int kHtmlSizes[] = {8, 10, 12, 14, 18, 24, 36};
        // "3" becomes 12. A signed number is a step and not a table index, so "+1" stays 1 and is
        // added to current.
        if (htmlSizes && sign == 0 && r >= 1 && r <= 7) r = kHtmlSizes[r - 1];
    }
    // A signed size is relative to the current one.
    if (sign != 0) r = current + sign * r;
    return ClampSize(r);
}

// The second parameter has no influence: "bolder" and "lighter" are fixed weights here, not steps
// from the current one. An unknown word reads as 0.
int CRichHtmlDrawer::ParseFontWeight(const QByteArray& value, int) {
    if (value.isEmpty() || value == "normal") return 400;
    if (value == "bold") return 700;
    if (value == "bolder") return 900;
    if (value == "lighter") return 100;
    return ClampSize(std::clamp(ReadLeadingInt(value.constData()), -kMaxSize, kMaxSize));
}

// As in the keyword readers below that return a style number, an empty value resets to the default
// and an unknown word keeps current.
int CRichHtmlDrawer::ParseFontStyle(const QByteArray& value, int current) {
    if (value.isEmpty() || value == "normal") return 0;
    if (value == "italic" || value == "oblique") return 1;
    return current;
}

int CRichHtmlDrawer::ParseTextAlign(const QByteArray& value, int current) {
    if (value.isEmpty() || value == "left") return 0;
    if (value == "center") return 1;
    if (value == "right") return 2;
    return current;
}

// The numbers are those of vertAlign in _STRUCT_CHANGESTYLE, where the default, baseline, is 3 and
// not 0.
int CRichHtmlDrawer::ParseVerticalAlign(const QByteArray& value, int current) {
    if (value.isEmpty() || value == "baseline") return 3;
    if (value == "middle" || value == "vcenter") return 1;
    if (value == "top") return 0;
    if (value == "bottom") return 2;
    return current;
}

// Of these numbers, 0 is the one that SetBorderStyle and SetBorderWidth treat as no border.
int CRichHtmlDrawer::ParseBorderStyle(const QByteArray& value, int current) {
    if (value.isEmpty() || value == "none") return 0;
    if (value == "solid") return 1;
    if (value == "dashed") return 2;
    if (value == "dotted") return 3;
    if (value == "double") return 6;
    return current;
}

// The numbers must agree with the cases of ApplyTextTransform, which leaves a run as it is for 0.
int CRichHtmlDrawer::ParseTextTransform(const QByteArray& value, int current) {
    if (value.isEmpty() || value == "none") return 0;
    if (value == "uppercase") return 1;
    if (value == "lowercase") return 2;
    if (value == "capitalize") return 3;
    return current;
}

// The position in the table is the effect's number, from "solid" 0 to "metal" 15, so the order
// must not change. Here an empty value keeps current. Other text is read as a size, which makes an
// unknown word 0, the solid fill.
int CRichHtmlDrawer::ParseFillEffect(const QByteArray& value, int current) const {
    static const char* const kEffects[] = {"solid",      "hgradient",  "vgradient", "hcgradient", "vcgradient",
                                           "3hgradient", "3vgradient", "noise",     "diagshade",  "hshade",
                                           "vshade",     "hbump",      "vbump",     "softbump",   "hardbump",
                                           "metal"};
    if (value.isEmpty()) return current;
    if (value == "transparent") return -1;
    for (int i = 0; i < int(std::size(kEffects)); ++i) {
        if (value == kEffects[i]) return i;
    }
    return ParseSize(value, current);
}

// "thin" and "thick" scale the current width: 4 becomes 3 or 5, while 1 rounds back to 1 for both
// and 0 stays 0.
int CRichHtmlDrawer::ParseBorderWidth(const QByteArray& value, int current) const {
    if (value == "thin") return MulDiv(75, current, 100);
    if (value == "thick") return MulDiv(125, current, 100);
    if (value == "medium") return current;
    return ParseSize(value, current);
}

// Words act in order on what the style already has: "underline overline" adds both lines, "none
// underline" leaves just the underline. An empty value clears all three.
void CRichHtmlDrawer::ParseTextDecoration(const QByteArray& value, _STRUCT_CHANGESTYLE& style) {
    const QByteArray v = value.isEmpty() ? QByteArray("none") : value;
    int pos = 0;
    while (pos < v.size()) {
        SkipChars(v, pos, " ,");
        const int start = pos;
        FindOneOf(v, pos, " ,");
        // A separator at the end of the value leaves an empty word here, which matches nothing.
        const QByteArray word = v.mid(start, pos - start);
        if (word == "none") style.underline = style.strikeOut = style.overline = false;
        else if (word == "underline") style.underline = true;
        else if (word == "line-through") style.strikeOut = true;
        else if (word == "overline") style.overline = true;
    }
}

// A sign holds for the next known letter, after which on is true again: "-bi" sets the weight to
// 400 and italic on. An unknown letter between them does not use up the sign.
void CRichHtmlDrawer::ApplyFontStyleLetters(const QByteArray& letters) {
    bool on = true;
    for (char c : letters) {
        switch (c) {
        case '+': on = true; break;
        case '-': on = false; break;
        case 'b': m_style.weight = on ? 700 : 400; on = true; break;
        case 'i': m_style.italic = on; on = true; break;
        case 'u': m_style.underline = on; on = true; break;
        case 's': m_style.strikeOut = on; on = true; break;
        case 'o': m_style.overline = on; on = true; break;
        default: break;
        }
    }
}

// Letters combine, so "gs" is grey with a shadow. The shadow flag needs an offset in at least one
// direction, as a shadow straight under the image would not show.
unsigned CRichHtmlDrawer::ParseImageStyle(const QByteArray& letters) const {
    unsigned flags = 0;
    for (char c : letters) {
        if (c == 'g') flags |= kImageGrey;
        else if (c == 'd') flags |= kImageDarken;
        else if (c == 'l') flags |= kImageLighten;
        else if (c == 's' && (m_shadowOffsetX != 0 || m_shadowOffsetY != 0))
            flags |= m_shadowGradient ? kImageGradientShadow : kImageShadow;
    }
    return flags;
}

QByteArray CRichHtmlDrawer::ValueOrDefault(const QByteArray& value, const QByteArray& previous) {
    return value.isEmpty() ? previous : value;
}

// Transparent leaves bkColor as it was, ready for a later opaque background. A malformed "#"
// colour still makes the background opaque, in the colour the style had.
void CRichHtmlDrawer::ApplyBackground(const QByteArray& value, _STRUCT_CHANGESTYLE& style) const {
    if (value.isEmpty() || value == "transparent") {
        style.bkMode = 1;
    } else {
        style.bkMode = 2;
        style.bkColor = ParseColor(value, style.bkColor);
    }
}

// The values already in image serve as defaults, and unknown names are passed over. Attributes act
// in the order they are written: "style" sets the hot style too, so a "hotstyle" has to follow it
// to differ.
void CRichHtmlDrawer::ParseImageAttributes(const QByteArray& attributes, _STRUCT_IMAGE& image) const {
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (name == "index") image.index = ParseSize(value, image.index);
        else if (name == "idres") image.idres = ParseSize(value, image.idres);
        else if (name == "iddll") image.iddll = ParseSize(value, image.iddll);
        else if (name == "srcdll") image.srcdll = ValueOrDefault(value, image.srcdll);
        else if (name == "file") image.file = ValueOrDefault(value, image.file);
        else if (name == "handle") image.handle = ParseSize(value, image.handle);
        else if (name == "mask") {
            // The name alone switches the mask on; without a value the colour already in image is
            // kept.
            image.mask = true;
            image.maskColor = ParseColor(value, image.maskColor);
        } else if (name == "style") image.style = image.hotStyle = ParseImageStyle(value);
        else if (name == "hotstyle") image.hotStyle = ParseImageStyle(value);
        else if (name == "cx") image.cx = ParseSize(value, image.cx);
        else if (name == "cy") image.cy = ParseSize(value, image.cy);
        else if (name == "width") {
            // The flag tells whether width is a percentage or pixels. ParseSize takes a share of
            // the present width, which starts at 100, so "50%" is stored as 50 with the flag set.
            // The height works the same way.
            image.widthPercent = IsPercent(value);
            image.width = ParseSize(value, image.width);
        } else if (name == "height") {
            image.heightPercent = IsPercent(value);
            image.height = ParseSize(value, image.height);
        } else if (name == "speed") image.speed = ParseSize(value, image.speed);
    }
}
