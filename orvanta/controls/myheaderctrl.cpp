/*
 * Paints header items that carry HDF_OWNERDRAW and shows tips for those whose text is cut; other
 * items are drawn by the base class. Painting and tips both take the first 255 bytes of the
 * heading, decode them and measure them in the room given by TextPlace. These steps must stay
 * alike, or tips would no longer match what is painted.
 */
#include "orvanta/controls/myheaderctrl.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/sharedfonts.h"

CMyHeaderCtrl::CMyHeaderCtrl(CListCtrl* list) : CHeaderCtrl(list) {
    setCursor(Qt::ArrowCursor);
}

void CMyHeaderCtrl::DrawItem(QPainter& p, int item, const CRect& itemRect, bool pressed) {
    if (!(List()->GetHeaderFormat(item) & HDF_OWNERDRAW)) {
        CHeaderCtrl::DrawItem(p, item, itemRect, pressed);
        return;
    }
    p.save();
    p.setFont(GetSharedFont(SharedFont::Normal12));
    p.setClipRect(itemRect.ToQRect(), Qt::IntersectClip);
    p.fillRect(itemRect.ToQRect(), ToQColor(kBackground));
    p.setPen(ToQColor(kText));
    const QFontMetrics fm(p.font(), p.device());
    const QString text = List()->Decode(List()->GetColumnHeading(item).left(255));
    CRect r = TextPlace(itemRect, fm);
    // Left and right shift together, so a pressed item keeps its width and its text is cut at the
    // same place.
    if (pressed) {
        r.left += 1;
        r.top += 2;
        r.right += 1;
    }
    // In a narrow column the margins can use up the whole width; then only the background is
    // drawn.
    if (r.Width() > 0) {
        const QString shown = FitText(text, fm, r.Width());
        p.drawText(r.ToQRect(),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   shown);
    }
    p.restore();
}

CRect CMyHeaderCtrl::TextPlace(const CRect& itemRect, const QFontMetrics& fm) const {
    const int margin = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    // An item the view cuts centres its text in the part that shows.
    CRect r = itemRect;
    // With blanks 3 pixels wide, an item from -30 to 70 in a wider header gives a place from 6 to
    // 64.
    r.left = std::max(r.left, 0);
    r.right = std::min(r.right, width());
    r.left += margin;
    r.right -= margin;
    return r;
}

bool CMyHeaderCtrl::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip)
        return CHeaderCtrl::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const QFontMetrics fm(GetSharedFont(SharedFont::Normal12), this);
    for (int item = 0; item < GetItemCount(); ++item) {
        const CRect r = GetItemRect(item);
        if (!r.ToQRect().contains(help->pos()) || !(List()->GetHeaderFormat(item) & HDF_OWNERDRAW))
            continue;
        const QString text = List()->Decode(List()->GetColumnHeading(item).left(255));
        if (TextCut(text, fm, TextPlace(r, fm).Width())) {
            QToolTip::showText(help->globalPos(), WholeTextTip(text), this, r.ToQRect());
            return true;
        }
    }
    QToolTip::hideText();
    // Ignoring the event lets Qt offer the tip request to the parent, while returning true keeps
    // the base class out.
    e->ignore();
    return true;
}

void CMyHeaderCtrl::OnSetCursor(int) {
    setCursor(Qt::ArrowCursor);
}

void CMyHeaderCtrl::OnEraseBkgnd(QPainter& p) {
    p.fillRect(rect(), ToQColor(kBackground));
}
