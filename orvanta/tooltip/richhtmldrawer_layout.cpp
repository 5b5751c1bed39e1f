// The two passes over the markup: cutting the text into blocks and tables, laying text out
// on lines, fonts and the drawing of text pieces.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {

constexpr int kMaxCount = 1000;  // "br" and "t" repeat at most this often

// Skips the first character of the attributes and reads the rest as a number. The clamp turns 0
// and negative counts into 1, and 5000 into 1000.
int CountOf(const QByteArray& attributes, const CRichHtmlDrawer& drawer) {
    const int n = drawer.ParseSize(attributes.mid(1), 1);
    return std::clamp(n, 1, kMaxCount);
}

}  // namespace

// Must run before DrawMeasuredMarkup: it leaves the text with its entities replaced, together with
// the line and animation records that the draw pass reads. The device is used only during the
// call.
void CRichHtmlDrawer::MeasureMarkup(QPaintDevice* device, const QByteArray& text, QSize* size) {
    m_device = device;
    m_dc = nullptr;
    m_dpiY = device ? device->logicalDpiY() : 96;
    SetTextJustification(0, 0);
    const CRect area(0, 0, m_maxWidth, 0);
    m_text = text;
    ReplaceEntities();
    QSize out(0, 0);
    if (!m_text.isEmpty()) {
        m_measuring = 1;
        m_tables.clear();
        LayoutMarkup(&out, area);
        // A layout without any extent drops the text, so a later draw returns at once.
        if (out.isNull()) m_text.clear();
        // The limit applies before the extra pixel is added: with a maximum of 300, a layout 320
        // wide is reported as 301. Empty text stays at 0 by 0.
        if (m_maxWidth != 0 && m_maxWidth < out.width()) out.setWidth(m_maxWidth);
        out += QSize(1, 1);
    }
    if (size) *size = out;
    m_device = nullptr;
}

// Repeats the layout of the last measured text, this time drawing. Lines break by the width of
// rect, so it should match the measured width for the records to fit. The painter must be closed
// before the image pointer is dropped.
void CRichHtmlDrawer::DrawMeasuredMarkup(QImage& dc, const CRect& rect) {
    if (m_text.isEmpty() || dc.isNull()) return;
    m_dc = &dc;
    m_device = &dc;
    m_dpiY = dc.logicalDpiY();
    m_measuring = 0;
    QSize out;
    LayoutMarkup(&out, rect);
    ReleasePainter();
    m_dc = nullptr;
    m_device = nullptr;
}

// Cuts the text into plain blocks and tables and stacks them from top to bottom, the same way in
// both passes.
void CRichHtmlDrawer::LayoutMarkup(QSize* out, const CRect& area) {
    *out = QSize(0, 0);
    // The link areas belong to the last pass: rebuilt, never appended to those of a former draw.
    m_links.clear();
    // Only measuring rebuilds these records; the draw pass looks them up by number.
    if (m_measuring) {
        m_lines.clear();
        m_animations.clear();
    }
    m_lineNumber = 0;
    // Both passes count from the same start, so the nth link or animation has the same number in
    // each.
    m_tableCounter = m_linkCounter = m_animationCounter = -1;
    m_styleStack.clear();
    SetDefaultStyle();
    ApplyStyleRule("body", m_style);
    // The line methods read m_metrics even for an empty line, so a font must be selected before
    // the first block.
    SelectStyleFont();
    CRect a = area;
    int pos = 0;
    while (pos < m_text.size()) {
        const int start = pos;
        const bool found = FindTag(m_text, pos, "table");
        QSize part(0, 0);
        // Text of 200 by 40 above a table of 120 by 60 gives 200 by 100. The cap on the height
        // keeps the sum from overflowing. The top moves only when drawing, because measuring uses
        // nothing but each part's own size.
        auto stack = [&] {
            out->setWidth(std::max(out->width(), part.width()));
            out->setHeight(std::min(out->height() + part.height(), 1000000));
            if (!m_measuring) a.top += part.height();
        };
        if (pos > start) {
            LayoutTextBlock(&part, InPlaceBytes(m_text, start, pos), a);
            stack();
        }
        if (found) {
            const int tableStart = pos;
            // Steps over the six characters of "<table", so that the search for the end starts
            // inside this table.
            pos += 6;
            FindTableEnd(m_text, pos);
            part = QSize(0, 0);
            LayoutTable(&part, InPlaceBytes(m_text, tableStart, pos), a);
            stack();
        }
    }
    m_styleStack.clear();
    ReleasePainter();
}

// Lays out one stretch of markup without tables. Each turn of the loop places the text before a
// tag and then applies the tag, so the text still has the style in force before it.
void CRichHtmlDrawer::LayoutTextBlock(QSize* out, QByteArrayView block, const CRect& area) {
    // The block read as a body of its own, written into one buffer.
    QByteArray text;
    // 13 is the length of the opening and closing body tags together, 6 and 7.
    text.reserve(block.size() + 13);
    text.append("<body>").append(block).append("</body>");
    m_area = area;
    QPoint p(area.left, area.top);
    int widest = 0;
    const int firstLine = m_lineNumber;
    p.setX(BeginLine(p.x()));
    StartLineState();
    m_lineStart = p.x();
    int pos = 0;
    QByteArrayView tag;
    while (pos < text.size()) {
        QByteArray run = GetTextBeforeTag(text, pos, tag);
        const QByteArray attributes = InPlaceBytes(SplitTag(tag));
        // The transform comes before measuring because changed letters may have other widths.
        if (!run.isEmpty()) PlaceTextRun(ApplyTextTransform(run, m_style.textTransform), p, widest);
        if (tag.isEmpty()) continue;
        m_style.name.clear();
        bool closing = false;
        QByteArray styleName;
        const int kind = GetTagIndex(tag, styleName, closing);
        if (kind == kTagNone) continue;
        m_style.name = styleName;
        // A tag with a style name goes through the style stack: opening saves and then changes the
        // style, closing restores it. Tags without one place something on the line.
        if (!styleName.isEmpty()) {
            if (!StoreRestoreStyle(closing)) continue;
            if (!closing) ApplyTagEffect(kind, attributes);
            // Needed after closing tags too, since the restored style may have another font.
            SelectStyleFont();
        } else {
            PlaceObjectTag(kind, attributes, p, widest);
        }
    }
    // Closes a last line that has content; after a final line break nothing is pending and no
    // further height is added. Clearing wrapped keeps the last line from being stretched.
    if (p.x() != m_lineStart) {
        m_line.wrapped = 0;
        NewLine(p, 1, widest);
    }
    // Keeps the stretch of a justified line from reaching the next block or table.
    SetTextJustification(0, 0);
    out->setHeight(p.y() - area.top);
    int cx = widest;
    // Percent widths are resolved only now, when the widest line is known. With a widest line of
    // 200, a line holding just a 100 percent rule has width 1 and gives 1 + 200 = 201.
    for (int n = firstLine; n < m_lineNumber && n < int(m_lines.size()); ++n) {
        const _STRUCT_HTMLLINE& line = m_lines[size_t(n)];
        if (line.percent != 0) cx = std::max(cx, line.width + MulDiv(line.percent, cx, 100));
    }
    out->setWidth(cx);
}

// Changes only the current style; the caller has already saved the old one and selects the font
// afterwards.
void CRichHtmlDrawer::ApplyTagEffect(int kind, const QByteArray& attributes) {
    switch (kind) {
    // Doubles the weight up to a limit: 400 becomes 800, and 700 becomes 900.
    case kTagBold: m_style.weight = std::min(m_style.weight * 2, 900); break;
    // A toggle, so italic inside italic is upright until the closing tag restores the saved style.
    // Underline and strike-out work alike.
    case kTagItalic: m_style.italic = !m_style.italic; break;
    case kTagUnderline: m_style.underline = !m_style.underline; break;
    case kTagStrikeOut: m_style.strikeOut = !m_style.strikeOut; break;
    case kTagFont: ApplyFontAttributes(attributes); break;
    // Relies on the four tag kinds being consecutive in this order: the results 0 to 3 are the
    // left, centred, right and justified values that BeginLine tests.
    case kTagLeft: case kTagCenter: case kTagRight: case kTagJustify: m_style.horzAlign = kind - kTagLeft; break;
    case kTagBaseline: m_style.vertAlign = 3; break;
    case kTagTop: m_style.vertAlign = 0; break;
    case kTagVCenter: m_style.vertAlign = 1; break;
    case kTagBottom: m_style.vertAlign = 2; break;
    case kTagStyleRule: ApplyStyleRule(m_style.name, m_style); break;
    case kTagSpan: ApplySpanClasses(attributes); break;
    case kTagLink: ApplyLinkAttributes(attributes); break;
    default: break;
    }
}

// Attributes apply in the order they stand, so a later one of the same name builds on or replaces
// the earlier one.
void CRichHtmlDrawer::ApplyFontAttributes(const QByteArray& attributes) {
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (name == "face") m_style.face = ValueOrDefault(value, m_style.face);
        else if (name == "size") m_style.size = ParseSize(value, m_style.size, true);
        else if (name == "color") m_style.textColor = ParseColor(value, m_style.textColor);
        else if (name == "style") ApplyFontStyleLetters(value);
        else if (name == "weight") m_style.weight = ParseFontWeight(value);
        else if (name == "bkgnd") ApplyBackground(value, m_style);
    }
}

void CRichHtmlDrawer::ApplySpanClasses(const QByteArray& attributes) {
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        // A class named note applies the rule ".note"; with several class attributes the later
        // rules go on top.
        if (name == "class") ApplyStyleRule("." + value, m_style);
    }
}

// Call after BeginLine has loaded the line. In the draw pass these start as the blanks and width
// measured for the whole line and shrink as pieces are placed.
void CRichHtmlDrawer::StartLineState() {
    m_blanksLeft = m_line.blanks;
    m_contentLeft = m_line.width;
}

// Places a run piece by piece, one piece a line, until it is used up. Measuring gathers heights,
// blanks and widths; drawing takes the same pieces and adds the stretch of justified lines.
void CRichHtmlDrawer::PlaceTextRun(QByteArray run, QPoint& p, int& widest) {
    const int W = m_area.Width();
    while (!run.isEmpty()) {
        // Line breaks must be found from natural widths, as in the measuring pass, so any stretch
        // is removed first.
        SetTextJustification(0, 0);
        QSize ext = TextExtent(run);
        int cx = ext.width();
        const int ty = AlignTextInLine(p.y(), ext.height());
        int left = W - (p.x() - m_area.left);
        QByteArray piece;
        if (m_maxWidth != 0 && W != 0 && cx > left) {
            // Takes the piece off the front of run and leaves its width in left, which becomes cx
            // below. If nothing fits after earlier content, the rest of the run tries again on a
            // new line.
            piece = GetLineBreak(run, W, left);
            // A line that holds nothing must take a piece, or the run would never end.
            if (piece.isEmpty() && p.x() == m_lineStart) piece = GetLineBreak(run, left, left);
            cx = left;
        } else {
            piece.swap(run);
            run.clear();
        }
        if (m_measuring) {
            m_line.align = m_style.horzAlign;
            m_line.blanks += CountChar(piece, ' ');
        } else if (cx != 0) {
            // The remaining width equals this piece, so it ends the line. Its trailing blanks are
            // dropped to let the last word reach the right edge. If "one two " is 100 wide and 94
            // when trimmed, a line of 120 spreads 26 over one blank.
            if (m_contentLeft == cx && piece.endsWith(' ')) {
                while (piece.endsWith(' ') || piece.endsWith('\t')) piece.chop(1);
                m_blanksLeft = CountChar(piece, ' ');
                const int trimmed = Advance(piece);
                m_contentLeft -= cx - trimmed;
                cx = trimmed;
            }
            const int spaceLeft = W - (p.x() - m_area.left);
            if (m_line.align == 3 && m_line.wrapped == 1) SetTextJustification(spaceLeft - m_contentLeft, m_blanksLeft);
            // Subtracts the natural width; the measurement that follows includes the stretch and
            // gives the width really drawn.
            m_contentLeft -= cx;
            ext = TextExtent(piece);
            cx = ext.width();
            AddLinkArea(p.x(), ty, p.x() + cx, ty + ext.height());
            DrawTextRun(p.x(), ty, piece);
            m_blanksLeft -= CountChar(piece, ' ');
            // The overline is filled by hand in the text colour, across the stretched width and
            // two pixels thick from weight 700.
            if (m_style.overline) {
                QPainter& painter = Painter();
                const int w = m_style.weight < 700 ? 1 : 2;
                painter.fillRect(QRect(p.x(), ty, cx, w), ToQColor(m_style.textColor));
            }
        }
        p.rx() += cx;
        if (!run.isEmpty()) {
            m_line.wrapped = 1;
            NewLine(p, 1, widest);
            m_lineStart = p.x();
            StartLineState();
        }
    }
}

void CRichHtmlDrawer::PlaceObjectTag(int kind, const QByteArray& attributes, QPoint& p, int& widest) {
    switch (kind) {
    case kTagNewLine:
        // A line ended by a break tag keeps its natural spacing even when justified. It has to be
        // set before NewLine stores the record.
        m_line.wrapped = 0;
        NewLine(p, CountOf(attributes, *this), widest);
        m_lineStart = p.x();
        StartLineState();
        break;
    case kTagTab: {
        int x = p.x();
        AdvanceTab(x, CountOf(attributes, *this));
        p.setX(x);
        break;
    }
    case kTagHorzLine: PlaceHorzLine(attributes, p); break;
    case kTagString: PlaceString(attributes, p); break;
    case kTagBitmap: case kTagIcon: case kTagImageList: PlacePicture(kind, attributes, p, widest); break;
    default: break;
    }
}

void CRichHtmlDrawer::PlaceHorzLine(const QByteArray& attributes, QPoint& p) {
    // The "hr" rule works on a copy, so its colour and border do not leak into the text that
    // follows. The border width serves as the default thickness, 1 unless the rule changes it.
    _STRUCT_CHANGESTYLE copy = m_style;
    copy.borderWidth = 1;
    ApplyStyleRule("hr", copy);
    QByteArray width = "100%";
    int thickness = copy.borderWidth;
    COLORREF color = copy.textColor;
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (name == "width") width = ValueOrDefault(value, width);
        else if (name == "size") thickness = std::clamp(ParseSize(value, copy.borderWidth), 0, 1000);
        else if (name == "color") color = ParseColor(value, copy.textColor);
    }
    const int W = m_area.Width();
    int length;
    if (IsPercent(width)) {
        const int percent = std::clamp(ParseSize(width, 100), 0, 1000);
        if (m_measuring) {
            // The final width is not known yet, so the percentage is added to the line and the
            // rule counts as 1 wide. That also marks the line as not empty, so it gets closed at
            // the end of the block.
            m_line.percent = std::min(m_line.percent + percent, 100000);
            length = 1;
        } else {
            length = MulDiv(W, percent, 100);
        }
    } else {
        length = std::max(0, ParseSize(width, 0));
    }
    if (m_measuring) {
        // Leaves room around the rule: a thickness of 2 needs a height of 10, and the rule is
        // drawn through the middle of the line.
        m_line.height = std::max(m_line.height, thickness + 8);
        m_line.align = m_style.horzAlign;
    } else {
        const int mid = p.y() + m_line.height / 2;
        ReleasePainter();
        m_drawManager.DrawStyledLine(*m_dc, p.x(), mid, p.x() + length, mid, color, 1, thickness);
    }
    p.rx() += length;
}

// Places a string from a resource or library as one piece, without line breaking or text
// transform. A resource id wins over a library id, and an empty string leaves the line untouched.
void CRichHtmlDrawer::PlaceString(const QByteArray& attributes, QPoint& p) {
    int idres = 0, iddll = 0;
    QByteArray srcdll;
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (name == "idres") idres = ParseSize(value, idres);
        else if (name == "iddll") iddll = ParseSize(value, iddll);
        else if (name == "srcdll") srcdll = ValueOrDefault(value, srcdll);
    }
    const QByteArray text = idres ? LoadStringResource(idres) : iddll ? LoadStringFromLibrary(iddll, srcdll) : QByteArray();
    if (text.isEmpty()) return;
    const QSize ext = TextExtent(text);
    const int ty = AlignTextInLine(p.y(), ext.height());
    if (m_measuring) {
        m_line.align = m_style.horzAlign;
    } else {
        AddLinkArea(p.x(), ty, p.x() + ext.width(), ty + ext.height());
        DrawTextRun(p.x(), ty, text);
    }
    p.rx() += ext.width();
}

_STRUCT_HTMLLINE& CRichHtmlDrawer::LineRecord(int number) {
    // A draw pass into a narrower rectangle than was measured may meet more lines than were
    // recorded; those lines are laid out as empty left-aligned ones.
    if (number >= 0 && number < int(m_lines.size())) return m_lines[size_t(number)];
    // Reset on each call, so nothing written through an earlier reference survives.
    m_beyondLine = _STRUCT_HTMLLINE();
    return m_beyondLine;
}

// Starts the line m_lineNumber and returns its first x. While measuring, the width is still
// unknown and each line starts at x0; when drawing, the record gives the alignment.
int CRichHtmlDrawer::BeginLine(int x0) {
    if (m_measuring) {
        m_line = _STRUCT_HTMLLINE();
        m_line.align = m_style.horzAlign;
        m_lines.push_back(m_line);
        return x0;
    }
    // A copy, so the percent share added below does not pile up in the record from one draw to the
    // next.
    m_line = LineRecord(m_lineNumber);
    const int A = m_area.Width();
    if (m_line.percent != 0) m_line.width += MulDiv(A, m_line.percent, 100);
    if (m_line.align == 3 && m_line.wrapped == 1) SetTextJustification(A - m_line.width, m_line.blanks);
    else SetTextJustification(0, 0);
    // In an area 300 wide, a line of 100 starts 100 from the left when centred and 200 when
    // aligned right.
    if (m_line.align == 1) return m_area.left + (A - m_line.width) / 2;
    if (m_line.align == 2) return m_area.left + A - m_line.width;
    return x0;
}

// Closes the current line and begins the next. The record must be stored before BeginLine resets
// m_line. A count above 1 moves down by several heights of this line but uses a single record.
void CRichHtmlDrawer::NewLine(QPoint& position, int count, int& widest) {
    if (m_measuring) {
        // A line without content gets the height of the current font.
        if (m_line.height == 0) m_line.height = m_metrics->height();
        widest = std::max(widest, position.x() - m_area.left);
        m_line.width = position.x() - m_area.left;
        // Until here the height covers only the part above the baseline; from now on the record
        // has the full height, which the draw pass uses as it is.
        m_line.height += m_line.descent;
        if (m_lineNumber >= int(m_lines.size())) m_lines.resize(size_t(m_lineNumber) + 1);
        m_lines[size_t(m_lineNumber)] = m_line;
    }
    ++m_lineNumber;
    position.ry() += m_line.height * std::max(count, 1);
    position.setX(BeginLine(m_area.left));
}

// Measuring collects the largest ascent and descent; drawing returns the top of the text within
// the finished line. With height 30, descent 6 and ascent 12, baseline alignment gives y + 12,
// which puts the baseline at 24.
int CRichHtmlDrawer::AlignTextInLine(int y, int height) {
    const int A = m_metrics->ascent();
    if (m_measuring) {
        m_line.descent = std::max(m_line.descent, height - A);
        m_line.height = std::max(m_line.height, A);
        return y;
    }
    const int H = m_line.height, D = m_line.descent;
    switch (m_style.vertAlign) {
    case 1: return y + (H - m_metrics->height()) / 2;
    case 2: return y + H - A;
    case 3: return y + H - D - A;
    default: return y;
    }
}

// An object stands wholly above the baseline, so measuring raises only the height. With height 30
// and descent 6, an object of 20 starts at y + 4 and ends on the baseline at 24.
int CRichHtmlDrawer::AlignObjectInLine(int y, int height) {
    if (m_measuring) {
        m_line.height = std::max(m_line.height, height);
        return y;
    }
    const int H = m_line.height, D = m_line.descent;
    switch (m_style.vertAlign) {
    case 1: return y + (H - height) / 2;
    case 2: return y + H - height;
    case 3: return y + H - D - height;
    default: return y;
    }
}

// Tab stops count from the left of the area, and reaching the next stop uses up one tab. With
// stops every 32, two tabs from 40 go to 64 and then 96.
void CRichHtmlDrawer::AdvanceTab(int& x, int count) const {
    if (count == 0) count = 1;
    const int r = (x - m_area.left) % m_tabWidth;
    if (r != 0) {
        x += m_tabWidth - r;
        --count;
    }
    x += count * m_tabWidth;
}
