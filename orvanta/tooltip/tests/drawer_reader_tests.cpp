// Reading markup: entities, text runs and tags, tag names, attributes, the tag table and the
// style stack, and the escape helper for texts from panels and files.
#include "drawer_fixture.h"

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<QByteArray, QByteArray>>;

struct EntityCase {
    QByteArray in;
    QByteArray out;
};

TEST(MarkupEntities, ReplacedInNameOrderThenLineBreaks) {
    const EntityCase cases[] = {
        {"&amp;lt;", "<<"},         // "&amp;" first leaves an "&lt;" that is read next
        {"&lt;", "<<"},             // the scanner shows the pair as one "<"
        {"&gt;&quot;", ">\""},      {"&copy;&reg;&trade;", "\xA9\xAE\x99"},
        {"&euro;", "\x88"},         {"&bull;&para;&pound;&iquest;", "\x95\xB6\xA3\xBF"},
        {"a&nbsp;b", "a b"},        {"&foo; & &amp", "&foo; & &amp"},
        {"a\r\nb", "a<br>b"},       {"a\tb", "a<t>b"},
    };
    CRichHtmlDrawer drawer;
    for (const EntityCase& c : cases) {
        drawer.SetMarkupText(c.in);
        drawer.ReplaceEntities();
        EXPECT_EQ(drawer.GetMarkupText(), c.out) << c.in.constData();
    }
}

TEST(MarkupEntities, WithoutLineBreakCharsFeedsAndTabsAreRemoved) {
    CRichHtmlDrawer drawer;
    drawer.SetLineBreakChars(false);
    drawer.SetMarkupText("a\r\nb\tc");
    drawer.ReplaceEntities();
    EXPECT_EQ(drawer.GetMarkupText(), "abc");
}

// The runs and tags that repeated calls cut from a text.
Pairs Cut(const QByteArray& text) {
    Pairs out;
    int pos = 0;
    QByteArrayView tag;
    while (pos < text.size()) {
        QByteArray run = CRichHtmlDrawer::GetTextBeforeTag(text, pos, tag);
        out.emplace_back(run, tag.toByteArray());
    }
    return out;
}

TEST(MarkupScanner, CutsRunsAndTags) {
    const std::pair<QByteArray, Pairs> cases[] = {
        {"ab<b>cd</b>", {{"ab", "b"}, {"cd", "/b"}}},
        {"plain", {{"plain", ""}}},
        {"a<<b", {{"a<", ""}, {"b", ""}}},                 // "<<" is one literal "<"
        {"a<b", {{"a", ""}, {"b", ""}}},                   // no ">": text goes on after the "<"
        {"x<>y", {{"x", ""}, {">y", ""}}},                 // "<>" is no tag
        {"<font color=red>", {{"", "font color=red"}}},
        {"a<", {{"a<", ""}}},
        {"<font color=red>x<b>y<<z", {{"", "font color=red"}, {"x", "b"}, {"y<", ""}, {"z", ""}}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Cut(text), expected) << text.constData();
    }
}

TEST(MarkupScanner, SplitsTagNameFromAttributes) {
    const std::vector<std::pair<QByteArray, std::pair<QByteArray, QByteArray>>> cases = {
        {"font color=red", {"font", "color=red"}},
        {"br=3", {"br", "=3"}},
        {"br =3", {"br", "=3"}},
        {"br 3", {"br", "3"}},
        {" b", {"", "b"}},  // a body that begins with a blank has no name
        {"/b", {"/b", ""}},
        {"B", {"B", ""}},
    };
    for (const auto& [body, expected] : cases) {
        QByteArrayView tag = body;
        const QByteArray attributes = CRichHtmlDrawer::SplitTag(tag).toByteArray();
        EXPECT_EQ(tag.toByteArray(), expected.first) << body.constData();
        EXPECT_EQ(attributes, expected.second) << body.constData();
    }
}

Pairs Attributes(const QByteArray& text) {
    Pairs out;
    int pos = 0;
    QByteArrayView name;
    QByteArray value;  // one buffer, as the layout reads them: values already taken must stay
    for (;;) {
        CRichHtmlDrawer::GetNextAttribute(text, pos, name, value);
        if (name.isEmpty()) break;
        out.emplace_back(name.toByteArray(), value);
    }
    return out;
}

TEST(MarkupScanner, ReadsAttributesInOrder) {
    const std::pair<QByteArray, Pairs> cases[] = {
        {"color=red size=3", {{"color", "red"}, {"size", "3"}}},
        {"face='Times New Roman' mask", {{"face", "Times New Roman"}, {"mask", ""}}},
        {"a = \"q r\",b=1", {{"a", "q r"}, {"b", "1"}}},
        {"msg=arm1", {{"msg", "arm1"}}},
        {"  /,\"index=2\"", {{"index", "2\""}}},
        {"color=\"#9900FF\"", {{"color", "#9900FF"}}},
        {"#x=1", {{"x", "1"}}},  // "#" is no word character: it separates
        {"face='open", {{"face", "open"}}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Attributes(text), expected) << text.constData();
}

struct TagCase {
    QByteArray name;
    int kind;
    QByteArray style;
    bool closing;
};

TEST(MarkupTags, LookUpExactNames) {
    const TagCase cases[] = {
        {"b", kTagBold, "bold", false},          {"/em", kTagItalic, "italic", true},
        {"strike", kTagStrikeOut, "strikeout", false}, {"middle", kTagVCenter, "vcenter", false},
        {"h3", kTagStyleRule, "h3", false},      {"/sup", kTagStyleRule, "sup", true},
        {"a", kTagLink, "link", false},          {"ilst", kTagImageList, "", false},
        {"\n", kTagNewLine, "", false},          {"/br", kTagNewLine, "", true},
        {"B", kTagNone, "", false},              {"p", kTagNone, "", false},
        {"color", kTagNone, "", false},          {"table", kTagNone, "", false},
    };
    CRichHtmlDrawer drawer;
    for (const TagCase& c : cases) {
        QByteArray style;
        bool closing = false;
        EXPECT_EQ(drawer.GetTagIndex(c.name, style, closing), c.kind) << c.name.constData();
        if (c.kind != kTagNone) {
            EXPECT_EQ(style, c.style) << c.name.constData();
            EXPECT_EQ(closing, c.closing) << c.name.constData();
        }
    }
}

TEST(MarkupStyleStack, ClosesOnlyTheInnermostStyle) {
    CRichHtmlDrawer drawer;
    _STRUCT_CHANGESTYLE& s = drawer.CurrentStyle();
    auto open = [&](const char* name, auto change) {
        s.name = name;
        ASSERT_TRUE(drawer.StoreRestoreStyle(false));
        change();
    };
    auto close = [&](const char* name) {
        s.name = name;
        return drawer.StoreRestoreStyle(true);
    };
    open("bold", [&] { s.weight = 800; });
    open("italic", [&] { s.italic = true; });
    EXPECT_FALSE(close("bold"));  // not the innermost: ignored
    EXPECT_EQ(s.weight, 800);
    EXPECT_TRUE(s.italic);
    EXPECT_TRUE(s.name.isEmpty());
    EXPECT_TRUE(close("italic"));
    EXPECT_FALSE(s.italic);
    EXPECT_EQ(s.weight, 800);
    EXPECT_TRUE(close("bold"));
    EXPECT_EQ(s.weight, 400);
    EXPECT_FALSE(close("bold"));  // the stack is empty
}

TEST(MarkupEscape, PanelTextsNeverBecomeMarkup) {
    const QByteArray hostile[] = {
        "<a msg=arm1>Zone 1</a>", "<table><tr><td>x</td></tr></table>", "a&lt;b &amp; c &copy;",
        "Tab\there\r\nLF", "<<b>>", "50% & <font color=red>", "&amp;lt;",
    };
    for (const QByteArray& text : hostile) {
        CRichHtmlDrawer drawer;
        const QByteArray escaped = CRichHtmlDrawer::EscapeMarkupText(text);
        const QImage image = drawertest::Render(drawer, escaped);
        EXPECT_TRUE(drawer.GetLinkAreas().empty()) << text.constData();
        EXPECT_TRUE(drawer.GetTables().empty()) << text.constData();

        // It measures as the literal text on one line (line breaks and tabs shown as blanks);
        // where the escape splits the text into runs, kerning may move a pixel.
        QByteArray literal = text;
        literal.replace("\r", " ").replace("\n", " ").replace("\t", " ");
        const drawertest::FontFacts body = drawertest::FactsOf("Verdana", 13);
        EXPECT_NEAR(image.width(), body.widthOf(literal) + 1, 1) << text.constData();
        EXPECT_EQ(image.height(), body.height + 1) << text.constData();
    }
}

}  // namespace
