#pragma once
// Runs the monitor window modally over the fake link: a test's steps run once the window
// shows, and the window is closed after them if they left it open.

#include <functional>

#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/tests/fakelink.h"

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
};
