#include "orvanta/monitor/tests/monitorfixture.h"

#include <QTest>

#include "orvanta/orvanta.h"
#include "orvanta/platform/resources.h"
#include "orvanta/utilitydialogs.h"

namespace monitortest {

void MonitorWindowTest::SetUp() {
    MonitorUnitTest::SetUp();
    MonitorWaits() = MonitorWaitTimes{};
    MonitorWaits().logMs = 100;  // the fake panel sends no log
}

void MonitorWindowTest::TearDown() {
    MonitorWaits() = MonitorWaitTimes{};
    MonitorUnitTest::TearDown();
}

int MonitorWindowTest::RunMonitor(const std::function<void(CMonitorDlg&)>& steps,
                                  bool afterLogWait) {
    CMonitorDlg monitor(nullptr);
    g_pMonitorDlg = &monitor;
    WhenShown([&]() -> QWidget* { return monitor.isVisible() ? &monitor : nullptr; },
              [&](QWidget*) {
                  // The grid's cells exist once the window has painted.
                  EXPECT_TRUE(QTest::qWaitForWindowExposed(&monitor));
                  monitor.repaint();
                  if (afterLogWait) {
                      // Timer 3 runs until the first line or the time-out.
                      EXPECT_TRUE(WaitFor([&] {
                          return !monitor.IsTimerActive(3) && g_pMonitorWaitDlg == nullptr;
                      }));
                  }
                  steps(monitor);
                  if (!monitor.IsEnded()) {
                      monitor.Tip().HideTip();
                      monitor.OnCancel();
                  }
              });
    const int result = monitor.DoModal();
    g_pMonitorDlg = nullptr;
    return result;
}

QPoint MonitorWindowTest::CellPoint(int n) {
    const CRect r = GetCellRect(n);
    return QPoint(r.left + 20, r.top + 20);
}

QPoint MonitorWindowTest::ButtonPoint(int row) {
    const CRect r = MonitorButtonRect(row);
    return QPoint(r.left + 20, r.top + 20);
}

QRgb MonitorWindowTest::IconPixel(int icon, int x, int y) {
    static const QImage strip = LoadResourceImage(127).convertToFormat(QImage::Format_RGB32);
    int sx = 0, sy = 0;
    GetStateIconPosition(icon, &sx, &sy);
    return strip.pixel(sx + x, sy + y);
}

std::set<QByteArray> MonitorWindowTest::TipLinks(CMonitorDlg& m) {
    CRichToolTip& tip = m.Tip();
    std::set<QByteArray> links;
    if (!WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN && tip.isVisible(); }, 2000))
        return links;
    WaitFor([&] { return !tip.GetDrawer().GetLinkAreas().empty(); }, 500);
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) links.insert(l.target);
    return links;
}

bool MonitorWindowTest::TipHasLinkStartingWith(CMonitorDlg& m, const char* start) {
    for (const QByteArray& link : TipLinks(m))
        if (link.startsWith(start))
            return true;
    return false;
}

QPoint MonitorWindowTest::TipPoint(CMonitorDlg& m) {
    return m.Tip().pos() + m.Tip().GetAnchor();
}

bool MonitorWindowTest::ClickTipLink(CMonitorDlg& m, const QByteArray& link) {
    if (!TipLinks(m).count(link))
        return false;
    CRichToolTip& tip = m.Tip();
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) {
        if (l.target != link)
            continue;
        // The pointer goes over the link first, as a user's does.
        const QPoint at = l.area.ToQRect().center();
        QCursor::setPos(tip.mapToGlobal(at));
        QCoreApplication::processEvents();
        QTest::mousePress(&tip, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&tip, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

}  // namespace monitortest
