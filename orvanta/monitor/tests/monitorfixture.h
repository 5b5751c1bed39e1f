#pragma once
// Runs the monitor window modally over the fake link: a test's steps run once the window
// shows, and the window is closed after them if they left it open.

#include <QByteArray>
#include <functional>
#include <set>

#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/tests/monitorfake.h"
#include "orvanta/monitor/tests/monitorscreen.h"

namespace monitortest {

class MonitorWindowTest : public MonitorUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the monitor until it ends; steps run while it shows, once the log wait has ended
    // when afterLogWait. Returns the modal result.
    int RunMonitor(const std::function<void(CMonitorDlg&)>& steps, bool afterLogWait = true);
    // Whether the shown tip has a link whose target starts so.
    static bool TipHasLinkStartingWith(CMonitorDlg& m, const char* start);
    // The screen point the shown tip's anchor points at.
    static QPoint TipPoint(CMonitorDlg& m);
};

}  // namespace monitortest
