#pragma once
// The monitor as a new user meets it: the real link library against the panel simulator on a
// pseudo-terminal, connected through the connection dialog, the monitor opened by the main
// window's Monitor button.

#include <functional>
#include <memory>
#include <set>

#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/tests/monitorscreen.h"
#include "orvanta/tests/linkfixture.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelpictures.h"

namespace monitorlink {

using monitortest::LogWaitEndsWithTheLinesShown;
using monitortest::ButtonPoint;
using monitortest::CellPoint;
using monitortest::ClickTipLink;
using monitortest::IconPixel;
using monitortest::TipLinks;

class MonitorLinkTest : public MainWindowLinkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The simulated panel with default names, its commands, pictures and information.
    void StartPanel();
    // Names an area or a zone in the panel's own configuration (before connecting).
    void SetPanelName(uint32_t offset, const char* name);
    // Sets or clears bits of a BUS_BSTAT word in the panel (before connecting, or sent).
    void SetPanelStateBits(uint32_t offset, uint32_t mask, bool send = false);
    // Clicks Monitor; work runs while the monitor shows, after its log wait when afterLog.
    // Esc closes the monitor afterwards if it is still open.
    void InMonitor(const std::function<void(CMonitorDlg&)>& work, bool afterLog = true);

    // Clicks a drawn button of the monitor.
    static void ClickMonitorButton(CMonitorDlg& m, int row);
    // Chooses "Save memory log" in the window's menu, opened outside the log list.
    static void ChooseSaveMemoryLog(CMonitorDlg& m);
    // Waits until cell n's title is the text.
    static bool CellBecomes(CMonitorDlg& m, int n, const QByteArray& title);
    // Set-bits requests of the panel's structure 27 or 17 at an offset received so far.
    std::vector<uint32_t> RequestsAt(int structure, uint32_t offset) const;

    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::PanelInfo> info;
};

}  // namespace monitorlink
