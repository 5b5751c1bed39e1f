#pragma once
// The library through its exports against the panel simulator on a pseudo-terminal, offered
// as serial port 1, with the simulator's upgrade behaviour chained in front of its commands.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"
#include "testing/panelsim/panelupgrade.h"

namespace upgradetest {

struct ProgressCall {
    int position;
    int total;
    int phase;
    bool operator==(const ProgressCall&) const = default;
};
void PrintTo(const ProgressCall& c, std::ostream* out);

// The progress procedure the tests pass: records every call.
int RecordProgress(int position, int total, int phase);
std::vector<ProgressCall>& ProgressCalls();

using UpgradeExport = int (*)(const char*, int, UpgradeProgressProc);
// The export of target type 0-6.
UpgradeExport ExportOf(int type);

// The CRC-32 the panel checks an image against.
uint32_t ImageCrc(const std::vector<uint8_t>& image);

// The lost links the library reported to CountLostLinks, the event callback a test installs
// with SetCallbackFunction to count them.
inline std::atomic<int> lostLinks{0};
inline int CountLostLinks(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_CONNECTION_LOST)
        ++lostLinks;
    return 0;
}

class UpgradeLink : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<panelsim::PanelSimulator> panel_;
    std::unique_ptr<panelsim::PanelCommands> commands_;
    std::unique_ptr<panelsim::PanelUpgrade> upgrade_;
    TempFolder folder_;
};

}  // namespace upgradetest
