#include "orvanta/controls/myheaderctrl.h"

#include <QFontMetrics>
#include <QPainter>

#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/listctrl.h"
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
    const int margin = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    const QString text = List()->Decode(List()->GetColumnHeading(item).left(255));
    CRect r = itemRect;
    if (pressed) {
        r.left += 1;
        r.top += 2;
        r.right += 1;
    }
    r.left += margin;
    r.right -= margin;
    if (r.Width() > 0) {
        const QString shown = fm.elidedText(text, Qt::ElideRight, r.Width());
        p.drawText(r.ToQRect(),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   shown);
    }
    p.restore();
}

void CMyHeaderCtrl::OnSetCursor(int) {
    setCursor(Qt::ArrowCursor);
}

void CMyHeaderCtrl::OnEraseBkgnd(QPainter& p) {
    p.fillRect(rect(), ToQColor(kBackground));
}
