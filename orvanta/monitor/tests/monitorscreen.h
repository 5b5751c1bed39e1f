#pragma once
// Where a user's pointer finds things on the monitor: its cells, its drawn buttons, the icons
// they show, and the links of the tip that opens over them; and what the user sees of the log's
// wait.

#include <QByteArray>
#include <QPoint>
#include <QRgb>
#include <set>

#include "orvanta/monitor/monitordlg.h"

namespace monitortest {

// Client point of a grid cell's centre and of a drawn button's centre.
QPoint CellPoint(int n);
QPoint ButtonPoint(int row);
// The pixel of the icon strip at (x, y) of an icon's cell.
QRgb IconPixel(int icon, int x = 20, int y = 20);
// The links of the tip on the screen, once it is drawn (none when no tip shows).
std::set<QByteArray> TipLinks(CMonitorDlg& m);
// Clicks the link of the shown tip as a user does; false when the tip has no such link.
bool ClickTipLink(CMonitorDlg& m, const QByteArray& link);
// Waits until the log's wait box, open now, closes; true when the list shows lines as it
// closes, false when it closes over an empty list or stays open beyond milliseconds.
bool LogWaitEndsWithTheLinesShown(CMonitorDlg& m, int milliseconds = 5000);

}  // namespace monitortest
