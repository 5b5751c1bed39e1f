/*
 * Gives each upgrade test a simulated panel with the library connected to it. SetUp names the
 * simulator's device as the serial port before it connects, and TearDown disconnects while the
 * simulator still exists. Progress calls gather in one static list shared by all tests, so SetUp
 * empties it.
 */
#include "halvoranlink/upgrade/tests/upgradelink.h"

#include <stdlib.h>

#include "paneldata/crc.h"

namespace upgradetest {

void PrintTo(const ProgressCall& c, std::ostream* out) {
    *out << "(" << c.position << ", " << c.total << ", " << c.phase << ")";
}

std::vector<ProgressCall>& ProgressCalls() {
    static std::vector<ProgressCall> calls;
    return calls;
}

int RecordProgress(int position, int total, int phase) {
    ProgressCalls().push_back({position, total, phase});
    return 0;
}

// The entries stand in type order, so 5 gives UpgradeRFModule; type is the bare index and must be
// 0 to 6.
UpgradeExport ExportOf(int type) {
    static const UpgradeExport exports[] = {UpgradeCP,         UpgradeWRKeypad, UpgradeWLKeypad,
                                            UpgradeWRExtender, UpgradeWLExtender,
                                            UpgradeRFModule,   UpgradeVoice};
    return exports[type];
}

uint32_t ImageCrc(const std::vector<uint8_t>& image) {
    return paneldata::CalcCrc32(0, paneldata::kCfgCrc32Polynomial, image.data(), int(image.size()));
}

void UpgradeLink::SetUp() {
    panel_ = std::make_unique<panelsim::PanelSimulator>();
    commands_ = std::make_unique<panelsim::PanelCommands>(*panel_);
    upgrade_ = std::make_unique<panelsim::PanelUpgrade>(*panel_);
    setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    ProgressCalls().clear();
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
}

void UpgradeLink::TearDown() {
    DisconnectCP();
    // Both were built on *panel_, so they go before it.
    upgrade_.reset();
    commands_.reset();
    panel_.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
}

}  // namespace upgradetest
