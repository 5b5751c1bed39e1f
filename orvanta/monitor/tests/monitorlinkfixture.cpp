#include "orvanta/monitor/tests/monitorlinkfixture.h"

#include <stdlib.h>

#include <QCursor>
#include <QTest>
#include <cstring>
#include <string>

#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/resources.h"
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
            std::memset(cfg.data() + k.offset + 16 * i, 0, 16);
            std::memcpy(cfg.data() + k.offset + 16 * i, name.data(), name.size());
        }
}

}  // namespace

void MonitorLinkTest::SetUp() {
    MainWindowTest::SetUp();
    MonitorWaits() = MonitorWaitTimes{};
    MonitorWaits().logMs = 1500;
    QString error;
    ASSERT_TRUE(BindHalvoranLink(&error, QStringLiteral(HALVORANLINK_PATH))) << error.toStdString();
    RegisterMessagePump();
}

void MonitorLinkTest::TearDown() {
    main.reset();
    info.reset();
    pictures.reset();
    commands.reset();
    panel.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
    Link().SetMessagePumpFunction(nullptr);
    MonitorWaits() = MonitorWaitTimes{};
    MainWindowTest::TearDown();
}

void MonitorLinkTest::StartPanel() {
    panel = std::make_unique<panelsim::PanelSimulator>();
    commands = std::make_unique<panelsim::PanelCommands>(*panel);
    pictures = std::make_unique<panelsim::PanelPictures>(*panel);
    info = std::make_unique<panelsim::PanelInfo>(*panel);
    std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
    DefaultNames(cfg);
    panel->model().SetStructure(paneldata::kCFG, cfg);
    setenv("HALVORANLINK_SERIAL_PORTS", panel->devicePath().c_str(), 1);
}

void MonitorLinkTest::SetPanelName(uint32_t offset, const char* name) {
    std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
    std::memset(cfg.data() + offset, 0, 16);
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

void MonitorLinkTest::Connect() {
    OpenMainWindow(1, QStringLiteral("admin"));
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
}

void MonitorLinkTest::InMonitor(const std::function<void(CMonitorDlg&)>& work, bool afterLog) {
    bool ran = false;
    WhenShown(
        [] { return FindShown<CMonitorDlg>(); },
        [&](QWidget* w) {
            auto* monitor = static_cast<CMonitorDlg*>(w);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(monitor));
            if (afterLog) {
                // Timer 3 runs until the first line or the time-out.
                EXPECT_TRUE(WaitFor(
                    [&] { return !monitor->IsTimerActive(3) && g_pMonitorWaitDlg == nullptr; },
                    20000));
            }
            monitor->repaint();
            work(*monitor);
            ran = true;
            for (int i = 0; i < 2 && monitor->isVisible(); ++i)
                QTest::keyClick(monitor, Qt::Key_Escape);
        });
    ClickButton(kButtonMonitor);
    ASSERT_TRUE(WaitFor([&] { return ran && g_pMonitorDlg == nullptr; }, 60000));
}

std::set<QByteArray> MonitorLinkTest::TipLinks(CMonitorDlg& m) {
    CRichToolTip& tip = m.Tip();
    std::set<QByteArray> links;
    if (!WaitFor([&] { return tip.GetState() == TIPSTATE_SHOWN && tip.isVisible(); }, 2000))
        return links;
    WaitFor([&] { return !tip.GetDrawer().GetLinkAreas().empty(); }, 500);
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) links.insert(l.target);
    return links;
}

bool MonitorLinkTest::ClickTipLink(CMonitorDlg& m, const QByteArray& link) {
    if (!TipLinks(m).count(link))
        return false;
    CRichToolTip& tip = m.Tip();
    for (const _STRUCT_HYPERLINK& l : tip.GetDrawer().GetLinkAreas()) {
        if (l.target != link)
            continue;
        const QPoint at = l.area.ToQRect().center();
        QCursor::setPos(tip.mapToGlobal(at));
        QCoreApplication::processEvents();
        QTest::mousePress(&tip, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&tip, Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

QPoint MonitorLinkTest::CellPoint(int n) {
    const CRect r = GetCellRect(n);
    return QPoint(r.left + 20, r.top + 20);
}

QPoint MonitorLinkTest::ButtonPoint(int row) {
    const CRect r = MonitorButtonRect(row);
    return QPoint(r.left + 20, r.top + 20);
}

QRgb MonitorLinkTest::IconPixel(int icon) {
    static const QImage strip = LoadResourceImage(127).convertToFormat(QImage::Format_RGB32);
    int sx = 0, sy = 0;
    GetStateIconPosition(icon, &sx, &sy);
    return strip.pixel(sx + 20, sy + 20);
}

void MonitorLinkTest::ClickMonitorButton(CMonitorDlg& m, int row) {
    QCursor::setPos(m.mapToGlobal(ButtonPoint(row)));
    QTest::mouseMove(&m, ButtonPoint(row));
    QTest::mouseClick(&m, Qt::LeftButton, {}, ButtonPoint(row));
    QCoreApplication::processEvents();
}

bool MonitorLinkTest::CellBecomes(CMonitorDlg& m, int n, const QByteArray& title) {
    return WaitFor([&] {
        m.repaint();
        return m.GetCellTitle(n) == title;
    });
}

std::vector<uint32_t> MonitorLinkTest::RequestsAt(int structure, uint32_t offset) const {
    std::vector<uint32_t> masks;
    for (const panelsim::SimFrame& f : panel->Received())
        if (f.structure == structure && f.offset == offset && f.count == panelsim::kSetBits)
            masks.push_back(f.value());
    return masks;
}

}  // namespace monitorlink
