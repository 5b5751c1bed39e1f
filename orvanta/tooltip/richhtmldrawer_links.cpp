// Links of the markup: their areas, hit test, hover with its repaint request, activation, and
// the stepping of animated strips.
#include "orvanta/tooltip/richhtmldrawer.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <algorithm>

// Reads the attributes to the end, so with both kinds present the later one wins: href="u" msg="m"
// yields {2, "m"}. With neither, the result is type 2 with an empty target; that link still gets
// areas and hover, but TrackHover and ActivateLinkTarget treat it as inert.
std::pair<int, QByteArray> CRichHtmlDrawer::ReadLinkAttributes(const QByteArray& attributes) {
    std::pair<int, QByteArray> link{2, {}};
    int pos = 0;
    QByteArrayView name;
    QByteArray value;
    for (;;) {
        GetNextAttribute(attributes, pos, name, value);
        if (name.isEmpty()) break;
        if (name == "href") link = {1, value};
        else if (name == "msg") link = {2, value};
    }
    return link;
}

// The counter rises once per opening link in every pass, so a link keeps its number from one pass
// to the next only while the counter restarts equally and the markup is unchanged. That number,
// compared with the one TrackHover stored, picks the hover rule.
void CRichHtmlDrawer::ApplyLinkAttributes(const QByteArray& attributes) {
    std::tie(m_style.linkType, m_style.linkTarget) = ReadLinkAttributes(attributes);
    ++m_linkCounter;
    ApplyStyleRule(m_linkCounter == m_hoveredLink ? "a:hover" : "a:link", m_style);
}

// Areas added before the next ApplyLinkAttributes share one link number, so a link broken over two
// lines has two entries in m_links but counts as one for hovering.
void CRichHtmlDrawer::AddLinkArea(int left, int top, int right, int bottom) {
    if (m_style.linkType == 0) return;
    m_links.push_back({CRect(left, top, right, bottom), m_style.linkType, m_linkCounter, m_style.linkTarget});
}

// Returns a position in m_links, not a link number; where areas overlap, the one added first wins.
int CRichHtmlDrawer::HitTestLink(const QPoint& point) const {
    for (size_t i = 0; i < m_links.size(); ++i) {
        const CRect& a = m_links[i].area;
        // All four edges belong to the area.
        if (point.x() >= a.left && point.x() <= a.right && point.y() >= a.top && point.y() <= a.bottom) return int(i);
    }
    return -1;
}

void CRichHtmlDrawer::SendRepaint(int link) {
    if (m_repaintSink && m_repaintMsg != 0) m_repaintSink(m_repaintMsg, intptr_t(link), m_repaintLParam);
}

// Returns true only if the link has a target and a hand cursor is set, even when cursorOwner is
// null. A value of -2 in m_hoveredLink means that no link is hovered.
bool CRichHtmlDrawer::TrackHover(const QPoint& point, QWidget* cursorOwner) {
    const int p = HitTestLink(point);
    if (p < 0) {
        if (m_hoveredLink != -2) {
            m_hoveredLink = -2;
            SendRepaint(-2);
        }
        return false;
    }
    // Copied because the repaint sink may run code that rebuilds m_links before the target is read
    // below.
    const _STRUCT_HYPERLINK link = m_links[size_t(p)];
    if (m_hoveredLink != link.number) {
        // Stored before the request goes out, so a sink that repaints at once already draws the
        // new hover state. Moving between two areas of the same link requests nothing.
        m_hoveredLink = link.number;
        SendRepaint(link.number);
    }
    if (link.target.isEmpty() || !m_handCursor) return false;
    if (cursorOwner) cursorOwner->setCursor(*m_handCursor);
    return true;
}

void CRichHtmlDrawer::ClickAt(const QPoint& point) {
    const int p = HitTestLink(point);
    if (p >= 0) ActivateLink(p);
}

void CRichHtmlDrawer::ActivateLink(int position) {
    if (position < 0 || position >= int(m_links.size())) return;
    // A copy: the receiver may measure a new text, which rebuilds the list.
    const _STRUCT_HYPERLINK link = m_links[size_t(position)];
    ActivateLinkTarget(link.type, link.target);
}

void CRichHtmlDrawer::ActivateLinkTarget(int type, const QByteArray& target) {
    if (target.isEmpty())
        return;
    if (type == 1) {
        OpenUrl(target);
    } else if (type == 2 && m_linkSink && m_linkMsg != 0) {
        const QByteArray text = target;  // zero-terminated, valid during the call
        m_linkSink(m_linkMsg, reinterpret_cast<intptr_t>(text.constData()), m_linkLParam);
    }
}

// Collects links straight from the markup, without layout or m_links. The vectors links and runs
// grow together and share indexes; current is -1 whenever text belongs to no listed link.
std::vector<TipMarkupLink> CRichHtmlDrawer::ListLinks(const QByteArray& markup) const {
    QByteArray text = markup;
    ReplaceEntitiesIn(text);
    std::vector<TipMarkupLink> links;
    std::vector<QByteArray> runs;  // the text of each link, in the code page
    int current = -1;              // the link the runs belong to
    int pos = 0;
    while (pos < text.size()) {
        QByteArrayView tag;
        const QByteArray run = GetTextBeforeTag(text, pos, tag);
        if (current >= 0)
            runs[size_t(current)] += run;
        if (tag.isEmpty())
            continue;
        const QByteArray attributes = SplitTag(tag).toByteArray();
        QByteArray styleName;
        bool closing = false;
        const int kind = GetTagIndex(tag, styleName, closing);
        if (kind == kTagLink) {
            current = -1;
            if (closing)
                continue;
            const auto link = ReadLinkAttributes(attributes);
            if (link.second.isEmpty())
                continue;
            // Links with equal type and target become one entry. If the first had only blank text,
            // a later one fills it in.
            const auto same = std::find_if(links.begin(), links.end(), [&](const TipMarkupLink& l) {
                return l.type == link.first && l.target == link.second;
            });
            current = int(same - links.begin());
            if (same == links.end()) {
                links.push_back({link.first, link.second, {}, -1});
                runs.emplace_back();
            } else if (!runs[size_t(current)].trimmed().isEmpty()) {
                current = -1;  // its text is known; a later link of it adds nothing
            }
        } else if (current >= 0 && kind == kTagNewLine) {
            // A line break must still part two words; simplified() below reduces surplus blanks to
            // one.
            runs[size_t(current)] += ' ';
        } else if (current >= 0 && kind == kTagImageList && links[size_t(current)].image < 0) {
            _STRUCT_IMAGE image;
            ParseImageAttributes(attributes, image);
            links[size_t(current)].image = image.index;
        }
    }
    // Decoding waits until a link's pieces are joined, so a character whose bytes were split
    // between pieces is still read whole.
    for (size_t i = 0; i < links.size(); ++i) links[i].text = Decode(runs[i]).simplified();
    return links;
}

bool CRichHtmlDrawer::OpenUrl(const QByteArray& url) {
    SetHandCursor(nullptr);
    // Only web addresses are opened, and only by the desktop's handler: markup can never start
    // a program or open a local file.
    const QUrl target = QUrl(QString::fromUtf8(url), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty()) return false;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return QDesktopServices::openUrl(target);
}

void CRichHtmlDrawer::SetLinkTarget(DrawerMessageSink sink, unsigned msg, intptr_t lParam) {
    // Tested before the move, since a moved-from sink says nothing reliable about what it held. An
    // empty sink also zeroes the message and parameter, which switches sending off.
    const bool on = bool(sink);
    m_linkSink = std::move(sink);
    m_linkMsg = on ? msg : 0;
    m_linkLParam = on ? lParam : 0;
}

void CRichHtmlDrawer::SetRepaintTarget(DrawerMessageSink sink, unsigned msg, intptr_t lParam) {
    const bool on = bool(sink);
    m_repaintSink = std::move(sink);
    m_repaintMsg = on ? msg : 0;
    m_repaintLParam = on ? lParam : 0;
}

// Expects to be called at a steady beat; the result tells the caller whether at least one strip
// advanced and needs drawing.
bool CRichHtmlDrawer::StepAnimations() {
    bool changed = false;
    for (_STRUCT_ANIMATION& a : m_animations) {
        if (a.frames <= 0) continue;
        // With speed 3 the frame advances on every third call; with speed 1 or less, on each call.
        // Four frames run 0, 1, 2, 3 and back to 0.
        if (++a.ticks < a.speed) continue;
        a.ticks = 0;
        if (++a.frame >= a.frames) a.frame = 0;
        changed = true;
    }
    return changed;
}
