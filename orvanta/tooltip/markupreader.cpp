// Reading markup text: entities, text runs and tags, attributes, the style stack and the
// scanning primitives shared with the style-sheet reader.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <array>
#include <cstring>

namespace {

// Tells where an attribute name can start: SkipToWord passes over quotes, "=", "-" and bytes
// outside ASCII alike.
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
}

// Entity names without their "&", for the escape helper.
constexpr const char* kEntityNames[] = {"amp;", "bull;", "copy;", "euro;", "gt;", "iquest;", "lt;",
                                        "nbsp;", "para;", "pound;", "quot;", "reg;", "trade;"};

// Takes the position after an "&". The names must cover the entities that ReplaceEntitiesIn
// replaces, or EscapeMarkupText would let plain text turn into a character.
bool StartsEntity(const QByteArray& text, int pos) {
    if (pos < 0 || pos >= text.size()) return false;
    const QByteArrayView rest = QByteArrayView(text).sliced(pos);
    for (const char* name : kEntityNames) {
        if (rest.startsWith(name)) return true;
    }
    return false;
}

}  // namespace

bool CRichHtmlDrawer::SkipToWord(const QByteArray& text, int& pos) {
    while (pos < text.size() && !IsWordChar(text[pos])) ++pos;
    return pos < text.size();
}

// Leaves pos on the character found, or at the text's size with 0 returned. strchr also finds the
// end of set, so a zero byte in the text stops the scan and returns 0 too; pos tells the two
// apart.
char CRichHtmlDrawer::FindOneOf(const QByteArray& text, int& pos, const char* set) {
    while (pos < text.size() && !std::strchr(set, text[pos])) ++pos;
    if (pos >= text.size()) {
        pos = int(text.size());
        return 0;
    }
    return text[pos];
}

// The test for zero keeps strchr from matching the end of set, which would skip zero bytes as if
// they were listed.
char CRichHtmlDrawer::SkipChars(const QByteArray& text, int& pos, const char* set) {
    while (pos < text.size() && text[pos] != 0 && std::strchr(set, text[pos])) ++pos;
    return pos < text.size() ? text[pos] : 0;
}

// Blanks before ch are consumed even when ch does not follow; pos then stands on the character
// that did.
bool CRichHtmlDrawer::ExpectChar(const QByteArray& text, int& pos, char ch) {
    SkipChars(text, pos, " ");
    if (pos < text.size() && text[pos] == ch) {
        ++pos;
        return true;
    }
    return false;
}

int CRichHtmlDrawer::CountChar(const QByteArray& text, char ch) { return int(text.count(ch)); }

void CRichHtmlDrawer::ReplaceEntities() {
    ReplaceEntitiesIn(m_text);
}

void CRichHtmlDrawer::ReplaceEntitiesIn(QByteArray& text) const {
    // One after the other, in the table's order; an entity whose first two characters occur
    // nowhere in the text is passed over without a search.
    std::array<bool, 256> follows{};
    // Marks each character that follows an "&" somewhere in the text, which is what lets the loop
    // below pass over entities cheaply.
    auto scan = [&] {
        follows.fill(false);
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&')
                follows[uchar(text[i + 1])] = true;
    };
    scan();
    for (const auto& [entity, replacement] : m_entities) {
        if (entity.size() >= 2 && entity[0] == '&' && !follows[uchar(entity[1])]) continue;
        if (!text.contains(entity))
            continue;
        text.replace(entity, replacement);
        // A replacement can form a new pair with "&", as "&amp;lt;" turning into "&lt;", and a
        // later entity must not be passed over because of old marks.
        scan();
    }
    // Goes first so that "\r\n" gives one "<br>". Working after the entities, these steps also
    // treat line breaks and tabs that a replacement brought in.
    text.replace("\r", "");
    if (m_lineBreakChars) {
        text.replace("\n", "<br>");
        text.replace("\t", "<t>");
    } else {
        text.replace("\n", "");
        text.replace("\t", "");
    }
}

// Returns the text up to the next tag and moves pos behind that tag: "a<b>c" from 0 gives "a", tag
// "b" and pos 4. The tag is a view into text, valid while text is unchanged. An empty tag does not
// mean the end; pos at the text's size does.
QByteArray CRichHtmlDrawer::GetTextBeforeTag(const QByteArray& text, int& pos, QByteArrayView& tag) {
    QByteArray run;
    tag = {};
    if (pos >= text.size()) return run;
    const int lt = int(text.indexOf('<', pos));
    if (lt < 0) {
        run = text.mid(pos);
        pos = int(text.size());
        return run;
    }
    run = text.mid(pos, lt - pos);
    // A doubled "<" or one at the very end stands for itself: "a<<b" gives "a<" and then "b".
    if (lt == text.size() - 1 || text[lt + 1] == '<') {
        run += '<';
        pos = std::min(lt + 2, int(text.size()));
        return run;
    }
    const int gt = int(text.indexOf('>', lt + 1));
    if (gt < 0 || gt == lt + 1) {
        pos = lt + 1;  // the characters after the "<" are text of the next run
        return run;
    }
    tag = QByteArrayView(text).sliced(lt + 1, gt - lt - 1);
    pos = gt + 1;
    return run;
}

// Cuts at the first blank or "=": "font size=3" leaves "font" in tag and returns "size=3". Without
// either, tag stays whole and the result is empty. Both are views of the same bytes.
QByteArrayView CRichHtmlDrawer::SplitTag(QByteArrayView& tag) {
    const char* t = tag.data();
    const qsizetype size = tag.size();
    qsizetype cut = 0;
    while (cut < size && t[cut] != ' ' && t[cut] != '=') ++cut;
    if (cut >= size) return {};
    qsizetype lead = cut;
    while (lead < size && t[lead] == ' ') ++lead;
    const QByteArrayView attributes = tag.sliced(lead);
    tag = tag.first(cut);
    return attributes;
}

// Reads one name and its value and moves pos on, so repeated calls walk the list until name comes
// back empty. From "width=50% height='20'" the first call gives "width" and "50%" with pos 10, the
// second "height" and "20". A name without "=" has an empty value. The name is a view into
// attributes and must not outlive them.
void CRichHtmlDrawer::GetNextAttribute(const QByteArray& attributes, int& pos, QByteArrayView& name,
                                       QByteArray& value) {
    name = {};
    value.truncate(0);  // keeps the buffer unless a kept value shares it
    if (!SkipToWord(attributes, pos)) return;
    const int start = pos;
    FindOneOf(attributes, pos, " =");
    name = QByteArrayView(attributes).sliced(start, pos - start);
    SkipChars(attributes, pos, " ");
    if (pos >= attributes.size() || attributes[pos] != '=') return;
    SkipChars(attributes, pos, " =");
    if (pos >= attributes.size()) return;
    const char quote = attributes[pos];
    int end;
    if (quote == '\'' || quote == '"') {
        ++pos;
        end = int(attributes.indexOf(quote, pos));
    } else {
        end = int(attributes.indexOf(' ', pos));
    }
    // A missing closing quote or blank lets the value run to the end.
    if (end < 0) end = int(attributes.size());
    value.append(attributes.constData() + pos, end - pos);  // bytes of its own, never the attributes'
    pos = std::min(end + 1, int(attributes.size()));
}

bool CRichHtmlDrawer::StoreRestoreStyle(bool closing) {
    if (!closing) {
        m_styleStack.push_back(m_style);
        return true;
    }
    bool restored = false;
    if (!m_styleStack.empty() && m_styleStack.back().name == m_style.name) {
        m_style = m_styleStack.back();
        m_styleStack.pop_back();
        restored = true;
    }
    m_style.name.clear();
    return restored;
}

QByteArray CRichHtmlDrawer::ApplyTextTransform(const QByteArray& run, int transform) {
    switch (transform) {
    case 1:
        return run.toUpper();
    case 2:
        return run.toLower();
    // Lowers everything first, so "heLLO wORLD" becomes "Hello World". The start of a run counts
    // as the start of a word, even if the run before ended without a blank.
    case 3: {
        QByteArray out = run.toLower();
        for (int i = 0; i < out.size(); ++i) {
            if ((i == 0 || out[i - 1] == ' ') && out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
        }
        return out;
    }
    default:
        return run;
    }
}

QByteArray CRichHtmlDrawer::EscapeMarkupText(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            out += "&lt;";
        } else if (c == '&' && StartsEntity(text, i + 1)) {
            // "&amp;" cannot keep a following entity name from being read, because entities are
            // replaced one after another; an empty unknown tag between them can.
            out += "&<!>";
        } else if (c == '\r' || c == '\n' || c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Cuts from the front of run what fits into left pixels and leaves the rest in run. On return left
// holds the width of the part, no longer the room. With room for "one two", "one two three" gives
// "one two" and leaves "three".
QByteArray CRichHtmlDrawer::GetLineBreak(QByteArray& run, int lineWidth, int& left) const {
    static const char kBreaks[] = " -.,!:;)}]?";
    int chosen = -1;
    for (int i = 1; i < run.size(); ++i) {
        if (!std::strchr(kBreaks, run[i])) continue;
        // Measured without the break character, so a blank at the edge, which is dropped below
        // anyway, does not push its word to the next line.
        if (TextExtent(run.left(i)).width() > left) break;
        chosen = i;
    }
    if (chosen >= 0) {
        QByteArray part = run.left(chosen + 1);
        while (!part.isEmpty() && (part.back() == ' ' || part.back() == '\t')) part.chop(1);
        run = run.mid(chosen + 1);
        int lead = 0;
        while (lead < run.size() && (run[lead] == ' ' || run[lead] == '\t')) ++lead;
        run = run.mid(lead);
        left = TextExtent(part).width();
        return part;
    }
    // Nothing fits, but the line has already been partly used: run stays whole for a fresh line.
    if (left != lineWidth) {
        left = 0;
        return {};
    }
    // On a full line a word that is too long is cut where the room ends. Taking at least one byte
    // makes run shrink even if that byte is wider than the line.
    int k = 1;
    while (k < run.size() && TextExtent(run.left(k + 1)).width() <= left) ++k;
    QByteArray part = run.left(k);
    run = run.mid(k);
    left = TextExtent(part).width();
    return part;
}
