/*
 * Maps cell numbers, button rows and tip links to screen points and pixels, and acts there with
 * the mouse as tests need it. ClickTipLink asks TipLinks first, which waits until the tip is up,
 * so the link areas it then reads belong to a shown tip.
 */
#include "orvanta/monitor/tests/monitorscreen.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QTest>

#include "orvanta/platform/resources.h"
#include "orvanta/tests/testsupport.h"

namespace monitortest {

QPoint CellPoint(int n) {
    const CRect r = GetCellRect(n);
    return QPoint(r.left + 20, r.top + 20);
}

QPoint ButtonPoint(int row) {
    const CRect r = MonitorButtonRect(row);
    return QPoint(r.left + 20, r.top + 20);
}

QRgb IconPixel(int icon, int x, int y) {
    // Loaded once and kept in RGB32, so that its opaque pixels compare equal to those of a grabbed
    // window.
    static const QImage strip = LoadResourceImage(127).convertToFormat(QImage::Format_RGB32);
    int sx = 0, sy = 0;
    GetStateIconPosition(icon, &sx, &sy);
    return strip.pixel(sx + x, sy + y);
}

std::set<QByteArray> TipLinks(CMonitorDlg& m) {
    CRichToolTip& tip = m.Tip();
    std::set<QByteArray> links;
    if (!WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN && tip.isVisible(); }, 2000))
        return links;
    // The result is ignored on purpose: a tip without links gives an empty set after half a
    // second.
    WaitFor([&] { return !tip.GetDrawer().GetLinkAreas().empty(); }, 500);
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) links.insert(l.target);
    return links;
}

bool ClickTipLink(CMonitorDlg& m, const QByteArray& link) {
    if (!TipLinks(m).count(link))
        return false;
    CRichToolTip& tip = m.Tip();
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) {
        if (l.target != link)
            continue;
        // The pointer goes over the link first, as a user's does.
        const QPoint at = l.area.ToQRect().center();
        QCursor::setPos(tip.mapToGlobal(at));
        // Lets the pointer's move be handled before the press arrives.
        QCoreApplication::processEvents();
        QTest::mousePress(&tip, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&tip, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

bool LogWaitEndsWithTheLinesShown(CMonitorDlg& m, int milliseconds) {
    // The lines are counted only after the box is gone. Call it while the box is open, or there is
    // nothing to wait for.
    return WaitFor([] { return g_pMonitorWaitDlg == nullptr; }, milliseconds) &&
           m.LogList().GetCount() > 0;
}

}  // namespace monitortest
