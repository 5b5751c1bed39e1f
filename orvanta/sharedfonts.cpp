/*
 * Keeps six fonts in one static set, built in a single pass and handed out by reference. Five come
 * from a table of sizes, while the last depends on the character set. Asking for a font too early
 * builds the set first.
 */
#include "orvanta/sharedfonts.h"

#include <array>
#include <optional>

namespace {

struct FontSpec {
    int height;
    bool bold;
};

// Normal12, Bold12, Normal14, Bold14, Bold16; Text is 14 for Hebrew, else 12.
constexpr std::array<FontSpec, kSharedFontCount - 1> kSpecs = {
    {{12, false}, {12, true}, {14, false}, {14, true}, {16, true}}};

constexpr BYTE kHebrewCharset = 177;
constexpr BYTE kDefaultCharset = 1;

struct SharedFontSet {
    std::array<std::optional<QFont>, kSharedFontCount> fonts;
    BYTE charset = 0;
};

SharedFontSet& Fonts() {
    static SharedFontSet set;
    return set;
}

QFont MakeFont(int height, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(height);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace

BOOL CreateSharedFonts(BYTE charset) {
    SharedFontSet& set = Fonts();
    // Destroys the old fonts, so a reference handed out before this call must not be used after
    // it.
    for (auto& f : set.fonts) f.reset();
    for (size_t i = 0; i < kSpecs.size(); ++i)
        set.fonts[i] = MakeFont(kSpecs[i].height, kSpecs[i].bold);
    set.fonts[kSharedFontCount - 1] = MakeFont(charset == kHebrewCharset ? 14 : 12, false);
    set.charset = charset;
    return set.fonts[kSharedFontCount - 1].has_value();
}

bool SharedFontsExist() {
    // Slot 0 is filled first in the pass, so it stands for the whole set.
    return Fonts().fonts[0].has_value();
}

BYTE SharedFontsCharset() {
    return Fonts().charset;
}

const QFont& GetSharedFont(SharedFont font) {
    if (!SharedFontsExist())
        CreateSharedFonts(kDefaultCharset);
    // The enum's order is the array's order: Text, value 5, is the last slot.
    return *Fonts().fonts[size_t(font)];
}
