// Value forms: colours, sizes and units, keywords, font style letters and image attributes.
#include "drawer_fixture.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The current colour handed to ParseColor. None of the expected colours equals it, so getting it
// back shows that the value was refused.
constexpr COLORREF kKeep = 0x123456;

TEST(MarkupColors, ParsedByForm) {
    // After "#" exactly six hex digits are read as red, green, blue. A plain number is the
    // COLORREF itself, with red in the low byte: 255 is pure red and 0xFF0000 pure blue. A leading
    // 0 means octal, so "010" is 8. Names must match exactly, in case and in spelling: "lightgrey"
    // is known and "lightgray" is not.
    const std::pair<QByteArray, COLORREF> cases[] = {
        {"#9900FF", RGB(0x99, 0x00, 0xFF)}, {"#9900ff", RGB(0x99, 0x00, 0xFF)}, {"#fff", kKeep},
        {"#12345g", kKeep},                 {"", kKeep},                        {"255", 0x0000FF},
        {"0xFF0000", 0xFF0000},             {"010", 8},                         {"red", RGB(255, 0, 0)},
        {"Red", kKeep},                     {"green", RGB(0, 128, 0)},          {"gray", RGB(128, 128, 128)},
        {"grey", kKeep},                    {"lightgrey", RGB(0xD3, 0xD3, 0xD3)}, {"lightgray", kKeep},
        {"darkslategrey", kKeep},           {"darkseagreen", RGB(0x8F, 0xBC, 0x8B)}, {"blue", RGB(0, 0, 255)},
        {"gold", RGB(0xFF, 0xD7, 0x00)},    {"yellowgreen", RGB(0x9A, 0xCD, 0x32)}, {"notacolor", kKeep},
    };
    CRichHtmlDrawer drawer;
    for (const auto& [value, expected] : cases) EXPECT_EQ(drawer.ParseColor(value, kKeep), expected) << value.constData();
}

// The expected colours are read from the palette too, since they depend on the platform and style
// the tests run with.
TEST(MarkupColors, SystemColorNamesComeFromThePalette) {
    CRichHtmlDrawer drawer;
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(drawer.ParseColor("infobackground", kKeep), FromQColor(palette.color(QPalette::ToolTipBase)));
    EXPECT_EQ(drawer.ParseColor("windowtext", kKeep), FromQColor(palette.color(QPalette::WindowText)));
    EXPECT_EQ(drawer.ParseColor("Window", kKeep), kKeep);
}

// "current" is the size that percentages, signed values and an empty value start from; "html"
// makes a bare small number a font size step instead of pixels.
struct SizeCase {
    QByteArray value;
    int current;
    bool html;
    int expected;
};

TEST(MarkupSizes, UnitsAtNinetySixDotsPerInch) {
    // Units are cut to whole pixels: 14pt is 18.67 and gives 18, 2cm is 75.6 and gives 75. With
    // html set, 3 means 12 and 7 means 36, while 8 is no step and stays 8. A sign adds to the
    // current size: "-12pt" at 100 is 100 - 16 = 84. Numbers may be hex or octal, a word without a
    // number is 0, and huge values stop at 100000.
    const SizeCase cases[] = {
        {"10pt", 18, true, 13},  {"14pt", 0, true, 18},  {"9pt", 0, false, 12},   {"3", 18, true, 12},
        {"3", 18, false, 3},     {"7", 0, true, 36},     {"8", 0, true, 8},        {"150%", 18, true, 27},
        {"65%", 13, true, 8},    {"", 17, true, 17},     {"1in", 0, false, 96},    {"2cm", 0, false, 75},
        {"10mm", 0, false, 37},  {"1pc", 0, false, 16},  {"12px", 0, false, 12},   {"0x10", 0, false, 16},
        {"010", 0, false, 8},    {"+2", 18, false, 20},  {"-2px", 18, false, 16},  {"abc", 5, false, 0},
        {"99999999999", 0, false, 100000},
        // A sign alone, a unit alone and values shorter than a unit: the number and the unit are
        // read from within the value.
        {"+", 18, false, 18},    {"-", 18, true, 18},    {"px", 9, false, 0},      {"+px", 7, false, 7},
        {"5", 0, false, 5},      {"-12pt", 100, false, 84},
    };
    CRichHtmlDrawer drawer;
    QImage device = drawertest::MakeImage(1, 1);
    QSize size;
    drawer.MeasureMarkup(&device, "x", &size);  // the measure pass takes the device's resolution
    for (const SizeCase& c : cases) {
        EXPECT_EQ(drawer.ParseSize(c.value, c.current, c.html), c.expected) << c.value.constData();
    }
    EXPECT_TRUE(CRichHtmlDrawer::IsPercent("5%"));
    EXPECT_FALSE(CRichHtmlDrawer::IsPercent("5"));
    EXPECT_FALSE(CRichHtmlDrawer::IsPercent(""));
}

// The readers share one signature, the value and the current setting, so a single table can run
// them all.
TEST(MarkupKeywords, EachReaderKnowsItsWords) {
    using Reader = int (*)(const QByteArray&, int);
    struct Case {
        Reader reader;
        QByteArray value;
        int expected;
    };
    // No keyword in the table gives 77, so this result shows that the reader did not know the word
    // and kept the current setting.
    const int cur = 77;
    // An empty value gives the reader's own default, such as 400 for the weight and 3 for the
    // vertical alignment, not the current setting. An unknown weight is read as a number and gives
    // 0, where the other readers keep the current one. Words are matched with their case: "Top" is
    // not "top".
    const Case cases[] = {
        {CRichHtmlDrawer::ParseFontWeight, "", 400},      {CRichHtmlDrawer::ParseFontWeight, "bold", 700},
        {CRichHtmlDrawer::ParseFontWeight, "bolder", 900}, {CRichHtmlDrawer::ParseFontWeight, "lighter", 100},
        {CRichHtmlDrawer::ParseFontWeight, "600", 600},    {CRichHtmlDrawer::ParseFontWeight, "heavy", 0},
        {CRichHtmlDrawer::ParseFontStyle, "", 0},          {CRichHtmlDrawer::ParseFontStyle, "oblique", 1},
        {CRichHtmlDrawer::ParseFontStyle, "slanted", cur}, {CRichHtmlDrawer::ParseTextAlign, "", 0},
        {CRichHtmlDrawer::ParseTextAlign, "right", 2},     {CRichHtmlDrawer::ParseTextAlign, "justify", cur},
        {CRichHtmlDrawer::ParseVerticalAlign, "", 3},      {CRichHtmlDrawer::ParseVerticalAlign, "vcenter", 1},
        {CRichHtmlDrawer::ParseVerticalAlign, "middle", 1}, {CRichHtmlDrawer::ParseVerticalAlign, "top", 0},
        {CRichHtmlDrawer::ParseVerticalAlign, "bottom", 2}, {CRichHtmlDrawer::ParseVerticalAlign, "Top", cur},
        {CRichHtmlDrawer::ParseBorderStyle, "", 0},        {CRichHtmlDrawer::ParseBorderStyle, "double", 6},
        {CRichHtmlDrawer::ParseBorderStyle, "dotted", 3},  {CRichHtmlDrawer::ParseBorderStyle, "groove", cur},
        {CRichHtmlDrawer::ParseTextTransform, "capitalize", 3}, {CRichHtmlDrawer::ParseTextTransform, "x", cur},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reader(c.value, cur), c.expected) << c.value.constData();

    CRichHtmlDrawer drawer;
    // Unlike the readers above, ParseFillEffect keeps the current effect for an empty value. A
    // number is taken as the effect itself.
    const std::pair<QByteArray, int> effects[] = {
        {"", cur}, {"transparent", -1}, {"solid", 0}, {"hgradient", 1}, {"3vgradient", 6}, {"metal", 15}, {"9", 9},
    };
    for (const auto& [value, expected] : effects) EXPECT_EQ(drawer.ParseFillEffect(value, cur), expected) << value.constData();
    // "thin" and "thick" are relative to the current width: from 4 they give 3 and 5, and "medium"
    // leaves it.
    const std::pair<QByteArray, int> widths[] = {{"thin", 3}, {"thick", 5}, {"medium", 4}, {"7", 7}};
    for (const auto& [value, expected] : widths) EXPECT_EQ(drawer.ParseBorderWidth(value, 4), expected) << value.constData();
    // A width of 0 cannot get thinner, so it does not turn negative.
    EXPECT_EQ(drawer.ParseBorderWidth("thin", 0), 0);
}

TEST(MarkupFontLetters, SwitchOnOffPerLetter) {
    struct Case {
        QByteArray letters;
        int weight;
        bool italic, underline, strikeOut, overline;
    };
    // A "-" holds for the next known letter and is then used up: in "b-iso" it switches italic
    // off, while strikeout and overline go on. Unknown letters do not use it up, so "-x?i" still
    // switches italic off.
    const Case cases[] = {
        {"b", 700, false, false, false, false},   {"-b", 400, false, false, false, false},
        {"iu", 400, true, true, false, false},    {"-x?i", 400, false, false, false, false},
        {"b-iso", 700, false, false, true, true}, {"+o-b", 400, false, false, false, true},
    };
    for (const Case& c : cases) {
        CRichHtmlDrawer drawer;
        // Italic starts switched on for the "-x?i" case alone; otherwise the result could not be
        // told from a letter that was ignored.
        drawer.CurrentStyle().italic = c.letters.contains("-x");  // a pending "-" still switches off
        drawer.ApplyFontStyleLetters(c.letters);
        const _STRUCT_CHANGESTYLE& s = drawer.CurrentStyle();
        EXPECT_EQ(s.weight, c.weight) << c.letters.constData();
        EXPECT_EQ(s.italic, c.italic) << c.letters.constData();
        EXPECT_EQ(s.underline, c.underline) << c.letters.constData();
        EXPECT_EQ(s.strikeOut, c.strikeOut) << c.letters.constData();
        EXPECT_EQ(s.overline, c.overline) << c.letters.constData();
    }
}

TEST(MarkupImages, StyleLettersAndShadowSetting) {
    CRichHtmlDrawer drawer;
    // Each letter adds a bit: g is 1, d is 2 and l is 4, together 7.
    EXPECT_EQ(drawer.ParseImageStyle("gdl"), 0x0007u);
    EXPECT_EQ(drawer.ParseImageStyle("s"), 0x0200u);  // gradient shadow by default
    EXPECT_EQ(drawer.ParseImageStyle(""), 0u);
    // With the gradient flag false, "s" gives the bit of the plain shadow instead; the unknown "x"
    // adds nothing.
    drawer.SetImageShadow(3, 3, 50, false, 5, 5);
    EXPECT_EQ(drawer.ParseImageStyle("sx"), 0x0100u);
    drawer.SetImageShadow(0, 0, 50, true, 5, 5);
    EXPECT_EQ(drawer.ParseImageStyle("s"), 0u);  // no offset: no shadow
}

TEST(MarkupImages, AttributesWithTheirDefaults) {
    CRichHtmlDrawer drawer;
    _STRUCT_IMAGE image;
    // The attributes are read from left to right into one image, so the empty "file" after "a.png"
    // meets a name that is already set. "style" and "hotstyle" take the same letters but fill
    // separate fields.
    drawer.ParseImageAttributes("index=2 cx=20 cy=20 mask width=50% height=30 file=a.png file='' style=g hotstyle=d",
                                image);
    EXPECT_EQ(image.index, 2);
    EXPECT_EQ(image.cx, 20);
    EXPECT_EQ(image.cy, 20);
    EXPECT_TRUE(image.mask);
    // "mask" without a value switches masking on with this default colour; a value such as
    // "white", as in the second image, replaces it.
    EXPECT_EQ(image.maskColor, 0xFF00FFu);
    EXPECT_TRUE(image.widthPercent);
    EXPECT_EQ(image.width, 50);
    EXPECT_FALSE(image.heightPercent);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(image.file, "a.png");  // an empty value keeps the earlier one
    EXPECT_EQ(image.style, 0x01u);
    EXPECT_EQ(image.hotStyle, 0x02u);

    // A new image, so that the fields not named in its attributes show their defaults.
    _STRUCT_IMAGE other;
    drawer.ParseImageAttributes("handle=0x1F mask=white idres=138 speed=3 title=Zone", other);
    // Handles may be written in hex.
    EXPECT_EQ(other.handle, 0x1F);
    EXPECT_EQ(other.maskColor, 0xFFFFFFu);
    EXPECT_EQ(other.idres, 138);
    EXPECT_EQ(other.speed, 3);
    // Without a width or height attribute the size stays at 100 percent, here checked on one field
    // of each.
    EXPECT_EQ(other.width, 100);
    EXPECT_TRUE(other.heightPercent);
}

// The shadow is a grey that gets darker as the percentage rises: 0 gives white and 100 black. A
// drawer that was never told a shadow starts in the middle, at 0x80.
TEST(MarkupShadow, ColourFollowsTheDarkenPercent) {
    CRichHtmlDrawer drawer;
    EXPECT_EQ(drawer.GetImageShadowColor(), 0x808080u);
    // 150 is above the range and counts as 100, so the grey ends at 0 and does not wrap round.
    drawer.SetImageShadow(4, 4, 150, true, 7, 7);
    EXPECT_EQ(drawer.GetImageShadowColor(), 0x000000u);
    drawer.SetImageShadow(4, 4, 0, true, 7, 7);
    EXPECT_EQ(drawer.GetImageShadowColor(), 0xFFFFFFu);
}

}  // namespace
