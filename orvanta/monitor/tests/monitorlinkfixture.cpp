/*
 * Brings the simulated panel to a known state and drives the monitor window with the input a user
 * would give. StartPanel builds the simulator's helpers and writes default names into its
 * configuration, so SetPanelName has to follow it and precede the connection. InMonitor then opens
 * the window and hands it to the test's callback, where the click, menu and cell helpers are used.
 * RequestsAt reads back what the panel received.
 */
#include "orvanta/monitor/tests/monitorlinkfixture.h"


#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <cstring>
#include <string>

#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace monitorlink {

namespace {

namespace cf = paneldata::cfg;

// A real panel names every element: "Zone n", "Area n", "Output n", "User n".
void DefaultNames(std::vector<uint8_t>& cfg) {
    const struct {
        uint32_t offset;
        int count;
        const char* word;
    } kinds[] = {{cf::zone_name, 32, "Zone"},
                 {cf::area_name, 4, "Area"},
                 {cf::output_name, 16, "Output"},
                 {cf::user_name, 32, "User"}};
    for (const auto& k : kinds)
        for (int i = 0; i < k.count; ++i) {
            const std::string name = std::string(k.word) + " " + std::to_string(i + 1);
            // Names are 16-byte fields laid end to end, so "Zone 3" sits at zone_name + 32. The
            // field is zeroed first so that nothing of an earlier, longer name remains behind the
            // new one.
            std::memset(cfg.data() + k.offset + 16 * i, 0, 16);
            std::memcpy(cfg.data() + k.offset + 16 * i, name.data(), name.size());
        }
}

}  // namespace

void MonitorLinkTest::SetUp() {
    MainWindowLinkTest::SetUp();
    // The wait times are shared state, so each test starts from the defaults and TearDown puts
    // them back for the next one.
    MonitorWaits() = MonitorWaitTimes{};
    MonitorWaits().logMs = 1500;
}

void MonitorLinkTest::TearDown() {
    // pictures and info were built on *panel, so they are released before the base class tears
    // down, and the main window before them.
    main.reset();
    info.reset();
    pictures.reset();
    MonitorWaits() = MonitorWaitTimes{};
    MainWindowLinkTest::TearDown();
}

void MonitorLinkTest::StartPanel() {
    MainWindowLinkTest::StartPanel();
    pictures = std::make_unique<panelsim::PanelPictures>(*panel);
    info = std::make_unique<panelsim::PanelInfo>(*panel);
    std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
    DefaultNames(cfg);
    panel->model().SetStructure(paneldata::kCFG, cfg);
}

void MonitorLinkTest::SetPanelName(uint32_t offset, const char* name) {
    std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
    std::memset(cfg.data() + offset, 0, 16);
    // A longer name is cut at 16 bytes; one of exactly 16 fills the field and leaves no zero after
    // it.
    std::memcpy(cfg.data() + offset, name, std::min<size_t>(16, std::strlen(name)));
    panel->model().SetStructure(paneldata::kCFG, cfg);
}

void MonitorLinkTest::SetPanelStateBits(uint32_t offset, uint32_t mask, bool send) {
    panelsim::PanelModel& m = panel->model();
    m.WriteU32(paneldata::kBUS_BSTAT, offset, m.ReadU32(paneldata::kBUS_BSTAT, offset) | mask);
    if (send)
        panel->SendWord(paneldata::kBUS_BSTAT, uint16_t(offset), 4,
                        m.ReadU32(paneldata::kBUS_BSTAT, offset));
}

void MonitorLinkTest::InMonitor(const std::function<void(CMonitorDlg&)>& work, bool afterLog) {
    MainWindowTest::InMonitor(
        [&](CMonitorDlg* monitor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(monitor));
            if (afterLog) {
                EXPECT_TRUE(MonitorLogWaitEnded(monitor));
            }
            monitor->repaint();
            work(*monitor);
            // Up to two Escapes close the monitor: this one and the main window fixture's.
            if (monitor->isVisible())
                QTest::keyClick(monitor, Qt::Key_Escape);
        },
        60000);
}

void MonitorLinkTest::ClickMonitorButton(CMonitorDlg& m, int row) {
    // The real cursor is moved too, because a synthetic click does not move it and code asking for
    // the cursor position would get another point.
    QCursor::setPos(m.mapToGlobal(ButtonPoint(row)));
    QTest::mouseMove(&m, ButtonPoint(row));
    QTest::mouseClick(&m, Qt::LeftButton, {}, ButtonPoint(row));
    QCoreApplication::processEvents();
}

void MonitorLinkTest::ChooseSaveMemoryLog(CMonitorDlg& m) {
    // Set up before the event is sent: a menu that runs its own event loop would keep sendEvent
    // from returning until it closes.
    WhenShown([] { return FindShown<QMenu>(); },
              [](QWidget* w) {
                  auto* menu = static_cast<QMenu*>(w);
                  menu->actions().value(0)->trigger();
                  menu->close();
              });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 10),
                           m.mapToGlobal(QPoint(100, 10)));
    QCoreApplication::sendEvent(&m, &menu);
}

bool MonitorLinkTest::CellBecomes(CMonitorDlg& m, int n, const QByteArray& title) {
    return WaitFor([&] {
        m.repaint();
        return m.GetCellTitle(n) == title;
    });
}

std::vector<uint32_t> MonitorLinkTest::RequestsAt(int structure, uint32_t offset) const {
    std::vector<uint32_t> masks;
    // Keeps repeats and the order of arrival, so a mask sent twice appears twice; nothing matching
    // gives an empty vector.
    for (const panelsim::SimFrame& f : panel->Received())
        if (f.structure == structure && f.offset == offset && f.count == panelsim::kSetBits)
            masks.push_back(f.value());
    return masks;
}

}  // namespace monitorlink
