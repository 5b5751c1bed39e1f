#pragma once
// Runs the monitor window modally over the fake link: a test's steps run once the window
// shows, and the window is closed after them if they left it open.

#include <QByteArray>
#include <functional>
#include <set>

#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/tests/monitorfake.h"

namespace monitortest {

class MonitorWindowTest : public MonitorUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the monitor until it ends; steps run while it shows, once the log wait has ended
    // when afterLogWait. Returns the modal result.
    int RunMonitor(const std::function<void(CMonitorDlg&)>& steps, bool afterLogWait = true);
    // Client point of a grid cell's centre and of a button's centre.
    static QPoint CellPoint(int n);
    static QPoint ButtonPoint(int row);
    // The pixel of the icon strip at (x, y) of an icon's cell.
    static QRgb IconPixel(int icon, int x, int y);
    // The links of the tip on the screen, once it is drawn (none when no tip shows).
    static std::set<QByteArray> TipLinks(CMonitorDlg& m);
    static bool TipHasLinkStartingWith(CMonitorDlg& m, const char* start);
    // The screen point the shown tip's anchor points at.
    static QPoint TipPoint(CMonitorDlg& m);
    // Clicks the link of the shown tip as a user does; false when the tip has no such link.
    static bool ClickTipLink(CMonitorDlg& m, const QByteArray& link);
};

}  // namespace monitortest
