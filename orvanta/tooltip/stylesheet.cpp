// The drawer's CSS-like style sheet: reading a sheet into rules and applying properties.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <algorithm>

namespace {

// These lines go through the same reader as a sheet from outside, so an entry needs the form
// "selector {name:value; ...}".
constexpr const char* kDefaultSheet[] = {
    "body {font-size: 10pt; color:black; font-family:Verdana}",
    "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}",
    "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}",
    "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}",
    "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}",
    "code {color:#990000; font-family:Arial}",
    "a:link {text-decoration:none; color:blue}",
    "a:hover {text-decoration:underline; color:blue}",
    "sub {font-size:65%; vertical-align:bottom}",
    "sup {font-size:65%; vertical-align:top}",
    "big {font-size:125%}",
    "small {font-size:75%}",
    ".cpp-comment {color:green; font-style:italic}",
};

// The value of a property: after ":" and blanks, a quoted text or the text up to ";".
QByteArray GetPropertyValue(const QByteArray& text, int& pos) {
    if (!CRichHtmlDrawer::ExpectChar(text, pos, ':')) return {};
    CRichHtmlDrawer::SkipChars(text, pos, " ");
    if (pos < text.size() && text[pos] == '"') {
        // A semicolon inside quotes belongs to the value: "a;b" gives a;b. An unclosed quote uses
        // up the rest of the text and gives an empty value, which also ends the caller's loop.
        const int end = int(text.indexOf('"', pos + 1));
        if (end < 0) {
            pos = int(text.size());
            return {};
        }
        QByteArray value = text.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        return value;
    }
    // The position stays on the ';' and the caller's SkipToWord moves on from there. For "10pt;
    // color:black" the value is 10pt; the last property needs no ';'.
    int end = int(text.indexOf(';', pos));
    if (end < 0) end = int(text.size());
    QByteArray value = text.mid(pos, end - pos);
    pos = end;
    return value;
}

}  // namespace

// Replaces all rules, including those set one by one through SetStyleRule. A null text loads the
// defaults, which come back here as a non-null text, so the detour is taken once.
void CRichHtmlDrawer::LoadStyleSheet(const char* text) {
    m_rules.clear();
    if (!text) {
        LoadDefaultStyleSheet();
        return;
    }
    m_styleSheet = QByteArray(text, int(qstrlen(text)));  // a copy: text may point into the kept sheet
    const QByteArray& s = m_styleSheet;
    int pos = 0;
    while (pos < s.size()) {
        if (!SkipToWord(s, pos)) break;
        const int start = pos;
        // The selector ends at the first blank or brace, and whatever stands between it and the
        // '{' is passed over. "big {font-size:125%}" gives the selector big and the properties
        // font-size:125%.
        if (!FindOneOf(s, pos, " {")) break;
        const QByteArray selector = s.mid(start, pos - start);
        const int open = int(s.indexOf('{', pos));
        // A missing brace ends the reading; the rules set before it stay.
        if (open < 0) break;
        const int close = int(s.indexOf('}', open + 1));
        if (close < 0) break;
        const QByteArray properties = s.mid(open + 1, close - open - 1);
        // An empty block sets no rule, so an earlier rule for the same selector stays in force.
        if (!properties.isEmpty()) SetStyleRule(selector, properties);
        pos = close + 1;
    }
}

void CRichHtmlDrawer::LoadDefaultStyleSheet() {
    QByteArray sheet;
    for (const char* rule : kDefaultSheet) sheet += QByteArray(rule) + "\r\n";
    LoadStyleSheet(sheet.constData());
}

// constData() is not null even for an empty array. A resource text that comes back empty thus
// leaves the drawer without rules and does not bring in the defaults.
void CRichHtmlDrawer::LoadStyleSheetResource(int id, const char* library) {
    const QByteArray text = library ? LoadStringFromLibrary(id, library) : LoadStringResource(id);
    LoadStyleSheet(text.constData());
}

// A second rule for a selector replaces the first as a whole; their properties are not merged. The
// text is kept as written for GetStyleRule, next to the parsed pairs that ApplyStyleRule uses.
void CRichHtmlDrawer::SetStyleRule(const QByteArray& selector, const QByteArray& properties) {
    m_rules[selector.toLower()] = {properties, ReadStyleProperties(properties)};
}

// The result points into m_rules, so it must not be kept across LoadStyleSheet, which clears the
// map.
const CRichHtmlDrawer::StyleRule* CRichHtmlDrawer::FindStyleRule(QByteArrayView selector) const {
    // Selectors are kept in lower case; the layout's own are written so and need no copy.
    const bool lower = std::none_of(selector.begin(), selector.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const auto it = lower ? m_rules.find(selector) : m_rules.find(selector.toByteArray().toLower());
    return it == m_rules.end() ? nullptr : &it->second;
}

// An empty optional means that there is no such rule; otherwise the caller gets a copy of its
// text.
std::optional<QByteArray> CRichHtmlDrawer::GetStyleRule(const QByteArray& selector) const {
    const StyleRule* rule = FindStyleRule(selector);
    if (!rule) return std::nullopt;
    return rule->text;
}

void CRichHtmlDrawer::ApplyStyleRule(QByteArrayView selector, _STRUCT_CHANGESTYLE& style) {
    // The rule's properties were read when it was set: tags apply the same few rules again and
    // again.
    if (const StyleRule* rule = FindStyleRule(selector))
        for (const auto& [name, value] : rule->properties) ApplyStyleProperty(name, value, style);
}

// For properties that belong to no stored rule: they are parsed anew at each call.
void CRichHtmlDrawer::ApplyStyleProperties(const QByteArray& properties, _STRUCT_CHANGESTYLE& style) {
    for (const auto& [name, value] : ReadStyleProperties(properties)) ApplyStyleProperty(name, value, style);
}

// Splits the text into pairs in the order written. Duplicates are kept, and as the pairs are
// applied in turn, the later one wins. The whole text is put in lower case first, quoted values
// too: "Courier" becomes courier.
CRichHtmlDrawer::StyleProperties CRichHtmlDrawer::ReadStyleProperties(const QByteArray& properties) {
    const QByteArray t = properties.toLower();
    StyleProperties out;
    int pos = 0;
    while (pos < t.size()) {
        if (!SkipToWord(t, pos)) break;
        const int start = pos;
        // A name followed by neither blank nor colon ends the reading, and the pairs found so far
        // are returned. "font-size:65%; vertical-align:top" gives font-size with 65% and
        // vertical-align with top.
        if (!FindOneOf(t, pos, " :")) break;
        QByteArray name = t.mid(start, pos - start);
        out.emplace_back(std::move(name), GetPropertyValue(t, pos));
    }
    return out;
}

void CRichHtmlDrawer::ApplyStyleProperty(QByteArrayView name, const QByteArray& value, _STRUCT_CHANGESTYLE& style) {
    // Many of the parsers below also receive the style's present value. An empty font-family keeps
    // the current face, and a name that matches no branch changes nothing.
    if (name == "font-size") style.size = ParseSize(value, style.size, true);
    else if (name == "font-family") style.face = value.isEmpty() ? style.face : value;
    else if (name == "font-style") style.italic = ParseFontStyle(value, style.italic) != 0;
    else if (name == "font-weight") style.weight = ParseFontWeight(value);
    else if (name == "text-align") style.horzAlign = ParseTextAlign(value, style.horzAlign);
    else if (name == "text-transform") style.textTransform = ParseTextTransform(value, style.textTransform);
    else if (name == "color") style.textColor = ParseColor(value, style.textColor);
    else if (name == "background-color") ApplyBackground(value, style);
    else if (name == "text-decoration") ParseTextDecoration(value, style);
    else if (name == "vertical-align") style.vertAlign = ParseVerticalAlign(value, style.vertAlign);
    else if (name == "border-color") style.borderLight = style.borderDark = ParseColor(value, style.borderLight);
    else if (name == "border-width" || name == "size") SetBorderWidth(style, ParseBorderWidth(value, style.borderWidth));
    else if (name == "border-style") SetBorderStyle(style, ParseBorderStyle(value, style.borderStyle));
    else if (name == "margin") style.cellPadding = ParseSize(value, style.cellPadding);
    else if (name == "padding") style.cellSpacing = ParseSize(value, style.cellSpacing);
}
