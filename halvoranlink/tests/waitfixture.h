#pragma once
// The waiting exports against a simulated panel with its commands, information answers and
// firmware uploads, and an event callback that makes one call of the test on the library's
// thread that reports the first event of a type once armed.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "halvoranlink/tests/linkfixture.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelupgrade.h"

namespace linktest {

// How a call made inside the callback went.
struct CallOutcome {
    int result = -1;
    int error = -1;
    std::string text;  // of the last error
    std::chrono::milliseconds took{0};
    bool onReceiveThread = false;
    bool onClockThread = false;
};

// The callback is a plain function, so the armed call is one for the process.
class CallInCallback {
public:
    // The next event of type runs call once, on the thread that reports it; every other event
    // goes to the recorder.
    static void Arm(unsigned type, std::function<int()> call);
    static int Callback(unsigned type, const char* text, int value);
    // The outcome once the call has returned; none when it did not within timeout.
    static std::optional<CallOutcome> WaitOutcome(std::chrono::milliseconds timeout);
};

class WaitLinkTest : public LinkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A panel on serial port 1 that takes commands, answers information requests and takes
    // firmware uploads.
    panelsim::PanelSimulator& StartFullPanel(panelsim::SimulatorOptions options = {});
    // The configuration image the library holds now.
    std::vector<uint8_t> Image() const;
    // A firmware file of the RF module, of nine parts.
    std::string RfFirmware();
    // Sends a frame the library applies as a state event, so that the callback runs.
    bool SendMarker() { return panel_->SendWord(40, 0, panelsim::kSetBits, 4); }

    std::unique_ptr<panelsim::PanelCommands> commands_;
    std::unique_ptr<panelsim::PanelInfo> info_;
    std::unique_ptr<panelsim::PanelUpgrade> upgrade_;
    upgradetest::TempFolder folder_;
};

// The text of a last error in the library's table.
std::string ErrorText(int code);

// Frames of the waiting exports as the panel receives them: a whole configuration image, a
// part of a firmware upload, a log-in.
bool IsImageFrame(const panelsim::SimFrame& frame);
bool IsUploadPart(const panelsim::SimFrame& frame);
bool IsLogInFrame(const panelsim::SimFrame& frame);

}  // namespace linktest
