/*
 * Drives a modal monitor from inside its own event loop: the steps are queued first, DoModal then
 * blocks, and they run once the window shows. Wait times are program-wide, so they go back to
 * their defaults before and after each test.
 */
#include "orvanta/monitor/tests/monitorfixture.h"

#include <QTest>

#include "orvanta/orvanta.h"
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
    // Points at a local object, so it must be cleared again before this function returns.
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
                  // A failed ASSERT in the steps leaves only their lambda, so the closing below
                  // still runs and DoModal can return.
                  steps(monitor);
                  // Steps may have ended the monitor themselves, and then it must not be cancelled
                  // twice.
                  if (!monitor.IsEnded()) {
                      monitor.Tip().HideTip();
                      monitor.OnCancel();
                  }
              });
    const int result = monitor.DoModal();
    g_pMonitorDlg = nullptr;
    return result;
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

}  // namespace monitortest
