// The style sheet: the default rules, reading a sheet, and applying properties.
#include "drawer_fixture.h"

#include <memory>

namespace {

// The style a rule of the default sheet gives on top of the reset style with "body" applied.
_STRUCT_CHANGESTYLE Styled(CRichHtmlDrawer& drawer, const char* selector) {
    // One pixel is enough, because the device is here for its resolution and nothing drawn on it
    // is looked at.
    QImage device = drawertest::MakeImage(1, 1);
    QSize size;
    // Measuring any text hands the device's resolution to the drawer, and point sizes depend on
    // it: body's 10pt becomes 10 x 96 / 72 = 13.3, cut to 13. Without this call the sizes expected
    // below would have no fixed basis.
    drawer.MeasureMarkup(&device, "x", &size);
    _STRUCT_CHANGESTYLE style;
    // The order matters, because a rule changes just the fields it names and takes percentages
    // from the size already there. The 65 % of h6 is taken from body's 13 (8.45, so 8), and "big"
    // keeps the face that body set.
    drawer.ApplyStyleRule("body", style);
    drawer.ApplyStyleRule(selector, style);
    return style;
}

TEST(StyleSheet, DefaultRulesGiveTheDocumentedStyles) {
    CRichHtmlDrawer drawer;
    struct Case {
        const char* selector;
        int size, weight;
        COLORREF color;
        QByteArray face;
    };
    // Faces are expected in lower case although the sheet's text says "Verdana", since property
    // values are lower-cased when they are applied.
    const Case cases[] = {
        {"body", 13, 400, 0, "verdana"},
        {"h1", 18, 700, 0, "verdana"},
        {"h3", 16, 700, RGB(0xFF, 0x99, 0x00), "arial"},
        {"h6", 8, 400, RGB(0x62, 0x62, 0x62), "verdana"},  // 65 % of 13
        {"small", 10, 400, 0, "verdana"},                   // 75 % of 13, rounded
        {"big", 16, 400, 0, "verdana"},
        {"code", 13, 400, RGB(0x99, 0, 0), "arial"},
        {"pre", 12, 400, 0, "courier"},
    };
    for (const Case& c : cases) {
        const _STRUCT_CHANGESTYLE s = Styled(drawer, c.selector);
        EXPECT_EQ(s.size, c.size) << c.selector;
        EXPECT_EQ(s.weight, c.weight) << c.selector;
        EXPECT_EQ(s.textColor, c.color) << c.selector;
        EXPECT_EQ(s.face, c.face) << c.selector;
    }
    // Background mode 2 goes with a background colour and 1 with "transparent", as the property
    // cases further down show.
    const _STRUCT_CHANGESTYLE pre = Styled(drawer, "pre");
    EXPECT_EQ(pre.bkMode, 2);
    EXPECT_EQ(pre.bkColor, RGB(0xFB, 0xED, 0xBB));
    // Vertical alignment uses the numbers of ParseVerticalAlign: 0 is top, 2 is bottom.
    EXPECT_EQ(Styled(drawer, "sub").vertAlign, 2);
    EXPECT_EQ(Styled(drawer, "sup").vertAlign, 0);
    // Link and hover differ in the underline and share their colour, so both fields are checked on
    // both rules.
    const _STRUCT_CHANGESTYLE link = Styled(drawer, "a:link");
    const _STRUCT_CHANGESTYLE hover = Styled(drawer, "a:hover");
    EXPECT_FALSE(link.underline);
    EXPECT_TRUE(hover.underline);
    EXPECT_EQ(link.textColor, RGB(0, 0, 255));
    EXPECT_EQ(hover.textColor, RGB(0, 0, 255));
    EXPECT_TRUE(Styled(drawer, ".cpp-comment").italic);
    // This asks just that a rule for "p" exists. The sheet may hold selectors that the tag table
    // does not know: GetTagIndex gives kTagNone for "p".
    EXPECT_FALSE(drawer.GetStyleRule("p") == std::nullopt);
    EXPECT_TRUE(drawer.GetStyleSheet().startsWith("body {font-size: 10pt; color:black; font-family:Verdana}\r\n"));
}

TEST(StyleSheet, ReadingSelectorsAndBodies) {
    CRichHtmlDrawer drawer;
    // One sheet holds all the odd forms. The first word before a "{" is the selector, lower-cased
    // and without a leading "#". So "h1, h2 {...}" is stored under "h1," with its comma, and "lost
    // words {...}" under "lost". A later body replaces an earlier one, and an empty body or one
    // without "}" gives no rule.
    drawer.LoadStyleSheet("H1 {color:red}\n#x {color:blue} h1, h2 {color:green}\nempty {} dup {a:1} dup {b:2}"
                          " lost words {c:3} open {d:4");
    EXPECT_EQ(drawer.GetStyleRule("h1"), QByteArray("color:red"));
    EXPECT_EQ(drawer.GetStyleRule("x"), QByteArray("color:blue"));
    EXPECT_EQ(drawer.GetStyleRule("h1,"), QByteArray("color:green"));
    EXPECT_EQ(drawer.GetStyleRule("h2"), std::nullopt);
    EXPECT_EQ(drawer.GetStyleRule("empty"), std::nullopt);
    EXPECT_EQ(drawer.GetStyleRule("dup"), QByteArray("b:2"));
    EXPECT_EQ(drawer.GetStyleRule("lost"), QByteArray("c:3"));
    EXPECT_EQ(drawer.GetStyleRule("open"), std::nullopt);
    EXPECT_EQ(drawer.GetStyleRule("body"), std::nullopt);

    // An empty text and a null pointer mean different things: the empty text leaves a sheet
    // without rules, while null brings the default sheet back.
    drawer.LoadStyleSheet("");
    EXPECT_EQ(drawer.GetStyleRule("h1"), std::nullopt);
    drawer.LoadStyleSheet(nullptr);
    EXPECT_NE(drawer.GetStyleRule("h1"), std::nullopt);
    // SetStyleRule lower-cases the selector as the reader does, so "TD" is found again as "td".
    drawer.SetStyleRule("TD", "margin:5px");
    EXPECT_EQ(drawer.GetStyleRule("td"), QByteArray("margin:5px"));
    drawer.LoadStyleSheet(drawer.GetStyleSheet().constData());  // the kept text reads back the same
    EXPECT_NE(drawer.GetStyleRule("h6"), std::nullopt);
}

// Rules are applied between the changes, not just at the end, so a result kept from an earlier
// state of the sheet would show up here.
TEST(StyleSheet, ARuleAppliesWhatItWasLastSetTo) {
    CRichHtmlDrawer drawer;
    // A fresh style for each call keeps earlier results out: a field that the rule does not name
    // shows its default.
    const auto applied = [&drawer](const char* selector) {
        _STRUCT_CHANGESTYLE style;
        drawer.ApplyStyleRule(selector, style);
        return style;
    };
    // "Cell", "cell" and "CELL" name the same rule, and the second SetStyleRule replaces the first
    // body instead of adding to it.
    drawer.SetStyleRule("Cell", "color:red");
    drawer.SetStyleRule("cell", "color:lime; font-weight:bold");
    _STRUCT_CHANGESTYLE s = applied("CELL");
    EXPECT_EQ(s.textColor, RGB(0, 255, 0));
    EXPECT_EQ(s.weight, 700);
    drawer.LoadStyleSheet("cell {color:blue}");
    s = applied("cell");
    EXPECT_EQ(s.textColor, RGB(0, 0, 255));
    // The bold of the replaced rule must be gone: the new body names no weight, so the default 400
    // stays.
    EXPECT_EQ(s.weight, 400);
    drawer.LoadStyleSheet("");
    // Applying a selector that has no rule leaves the style as it was.
    EXPECT_EQ(applied("cell").textColor, _STRUCT_CHANGESTYLE().textColor);
}

TEST(StyleSheet, PropertiesChangeTheirFields) {
    CRichHtmlDrawer drawer;
    struct Case {
        const char* properties;
        std::function<bool(const _STRUCT_CHANGESTYLE&)> check;
    };
    // Names and values may be in capitals here, though ParseColor itself refuses "Red": the text
    // is lower-cased before the value readers see it. Border width and style move together: a
    // width of 3 switches style 1 on, a dashed style raises the width to 1, and "thin", one step
    // below the current width but not below 0, ends with no border. Note that "margin" sets
    // cellPadding and "padding" sets cellSpacing, and that "size" sets the border width. An
    // unknown property is skipped and the next one still applies.
    const Case cases[] = {
        {"COLOR:RED; FONT-WEIGHT:BOLD", [](auto& s) { return s.textColor == RGB(255, 0, 0) && s.weight == 700; }},
        {"font-family:\"Times New Roman\"", [](auto& s) { return s.face == "times new roman"; }},
        {"font-family:", [](auto& s) { return s.face == "Verdana"; }},
        {"font-weight", [](auto& s) { return s.weight == 400; }},  // no ":" reads an empty value
        {"background-color:transparent", [](auto& s) { return s.bkMode == 1; }},
        {"background-color:#ffffff", [](auto& s) { return s.bkMode == 2 && s.bkColor == 0xFFFFFF; }},
        {"text-decoration:underline overline", [](auto& s) { return s.underline && s.overline && !s.strikeOut; }},
        {"text-decoration:underline,line-through; text-decoration:none",
         [](auto& s) { return !s.underline && !s.overline && !s.strikeOut; }},
        {"border-width:thin", [](auto& s) { return s.borderWidth == 0 && s.borderStyle == 0; }},
        {"border-width:3px", [](auto& s) { return s.borderWidth == 3 && s.borderStyle == 1; }},
        {"border-style:dashed", [](auto& s) { return s.borderStyle == 2 && s.borderWidth == 1; }},
        {"size:2", [](auto& s) { return s.borderWidth == 2 && s.borderStyle == 1; }},
        {"border-color:blue", [](auto& s) { return s.borderLight == RGB(0, 0, 255) && s.borderDark == RGB(0, 0, 255); }},
        {"margin:5px; padding:3px", [](auto& s) { return s.cellPadding == 5 && s.cellSpacing == 3; }},
        {"text-align:center; vertical-align:middle", [](auto& s) { return s.horzAlign == 1 && s.vertAlign == 1; }},
        {"text-transform:uppercase; font-style:italic", [](auto& s) { return s.textTransform == 1 && s.italic; }},
        {"unknown:1; color:lime", [](auto& s) { return s.textColor == RGB(0, 255, 0); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the default style, so the checks can also rely on fields the
        // properties leave alone.
        _STRUCT_CHANGESTYLE style;
        drawer.ApplyStyleProperties(c.properties, style);
        EXPECT_TRUE(c.check(style)) << c.properties;
    }
}

// The table's rule gives the starting values and the tag's attributes are applied over them, so
// the attribute wins.
TEST(StyleSheet, TableRuleMarginIsOverriddenByCellpadding) {
    CRichHtmlDrawer drawer;
    drawer.SetStyleRule("table", "margin:5px");
    // Both tables are measured with the same drawer and text, so glyphs and borders cancel out in
    // the differences below and the padding alone remains.
    const QSize ruled = drawertest::Measure(drawer, "<table><tr><td>x</td></tr></table>");
    const QSize attribute = drawertest::Measure(drawer, "<table cellpadding=1><tr><td>x</td></tr></table>");
    // The padding stands on both sides of the single cell, hence the factor 2; the height follows
    // in the same way.
    EXPECT_EQ(ruled.width() - attribute.width(), 8);  // 2 x (5 - 1)
    EXPECT_EQ(ruled.height() - attribute.height(), 8);
}

}  // namespace

namespace {

TEST(DrawerResources, StringsAndTheirLines) {
    EXPECT_EQ(CRichHtmlDrawer::LoadStringResource(8).size(), 300);  // long strings come back whole
    // Lines are counted from 0, and a line past the last one is an empty string, as is a string
    // number that does not exist.
    EXPECT_EQ(CRichHtmlDrawer::GetResourceStringLine(7, 0), "first");
    EXPECT_EQ(CRichHtmlDrawer::GetResourceStringLine(7, 1), "second");
    EXPECT_EQ(CRichHtmlDrawer::GetResourceStringLine(7, 2), "");
    EXPECT_EQ(CRichHtmlDrawer::LoadStringResource(0), "");
    EXPECT_EQ(CRichHtmlDrawer::LoadStringResource(4242), "");
    // Libraries are never loaded: their strings and pictures are nothing.
    EXPECT_EQ(CRichHtmlDrawer::LoadStringFromLibrary(1, "libc.so.6"), "");
    EXPECT_TRUE(CRichHtmlDrawer::LoadBitmapFromLibrary(1, "libc.so.6").isNull());
    // With no string to show, the markup is empty and measures 1 x 1, not 0 x 0, because the
    // measured size is the text's extent plus 1.
    EXPECT_EQ(drawertest::Measure(*std::make_unique<CRichHtmlDrawer>(), "<string iddll=1 srcdll=libc.so.6>"), QSize(1, 1));

    // A sheet from a string resource that cannot be loaded leaves the sheet empty.
    CRichHtmlDrawer drawer;
    // A failed load differs from LoadStyleSheet(nullptr): it does not bring the default rules
    // back, so even "body" is missing afterwards.
    drawer.LoadStyleSheetResource(4242, nullptr);
    EXPECT_EQ(drawer.GetStyleRule("body"), std::nullopt);
    drawer.LoadStyleSheetResource(7, "libanything.so");
    EXPECT_EQ(drawer.GetStyleRule("h1"), std::nullopt);
}

}  // namespace
