/*
 * Lets a test make a library call from inside the event callback and learn how it went. Arm stores
 * the call for one event type, Callback runs it on whichever thread delivers that event, and
 * WaitOutcome hands the result back to the test's thread. All three share one static record under
 * its mutex, so only one call can be armed at a time. The rest builds and tears down a fully
 * equipped panel and classifies its frames.
 */
#include "halvoranlink/tests/waitfixture.h"

#include <condition_variable>
#include <mutex>

#include "halvoranlink/linkerror.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/receivethread.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace linktest {

namespace {

struct ArmedCall {
    std::mutex lock;  // guards the members below
    std::condition_variable done;
    bool armed = false;
    unsigned type = 0;
    std::function<int()> call;
    std::optional<CallOutcome> outcome;
};

ArmedCall& Armed() {
    static ArmedCall armed;
    return armed;
}

CallOutcome Run(const std::function<int()>& call) {
    CallOutcome outcome;
    // Both thread flags are taken on the calling thread, and the error is read there right after
    // the call, outside the measured time. The duration is cut to whole milliseconds, so 1.9 ms
    // counts as 1.
    outcome.onReceiveThread = halvoranlink::OnReceiveThread();
    outcome.onClockThread = halvoranlink::OnClockThread();
    const auto start = std::chrono::steady_clock::now();
    outcome.result = call();
    outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    char text[512];
    outcome.error = GetErrorString(text, sizeof text);
    outcome.text = text;
    return outcome;
}

}  // namespace

void CallInCallback::Arm(unsigned type, std::function<int()> call) {
    std::lock_guard<std::mutex> guard(Armed().lock);
    Armed().armed = true;
    Armed().type = type;
    Armed().call = std::move(call);
    // Drops an earlier call's outcome, which WaitOutcome would otherwise return at once.
    Armed().outcome.reset();
}

int CallInCallback::Callback(unsigned type, const char* text, int value) {
    ArmedCall& armed = Armed();
    std::function<int()> call;
    {
        std::lock_guard<std::mutex> guard(armed.lock);
        if (armed.armed && armed.type == type) {
            // Disarmed before the call runs, so a further event of this type, even one raised by
            // the call itself, goes to the recorder.
            armed.armed = false;
            call = std::move(armed.call);
        }
    }
    if (!call)
        return EventRecorder::Callback(type, text, value);
    // Runs with the mutex released: an event delivered during the call enters Callback again and
    // would deadlock on it.
    const CallOutcome outcome = Run(call);
    {
        std::lock_guard<std::mutex> guard(armed.lock);
        armed.outcome = outcome;
    }
    armed.done.notify_all();
    return 0;
}

std::optional<CallOutcome> CallInCallback::WaitOutcome(std::chrono::milliseconds timeout) {
    ArmedCall& armed = Armed();
    std::unique_lock<std::mutex> guard(armed.lock);
    // The predicate also covers an outcome stored before the wait began; on a timeout the result
    // is empty.
    armed.done.wait_for(guard, timeout, [&] { return armed.outcome.has_value(); });
    return armed.outcome;
}

void WaitLinkTest::SetUp() {
    LinkTest::SetUp();
    {
        // The record is static and outlives each test, so what the last one left armed is cleared
        // before the callback is installed.
        std::lock_guard<std::mutex> guard(Armed().lock);
        Armed().armed = false;
        Armed().outcome.reset();
    }
    SetCallbackFunction(&CallInCallback::Callback);
}

void WaitLinkTest::TearDown() {
    SetMessagePumpFunction(nullptr);
    DisconnectCP();
    SetCallbackFunction(nullptr);
    // Each behaviour goes before the one it chains to.
    upgrade_.reset();
    info_.reset();
    commands_.reset();
    LinkTest::TearDown();
}

panelsim::PanelSimulator& WaitLinkTest::StartFullPanel(panelsim::SimulatorOptions options) {
    panelsim::PanelSimulator& panel = StartPanel(options);
    // Created in the reverse of the order in which TearDown destroys them.
    commands_ = std::make_unique<panelsim::PanelCommands>(panel);
    info_ = std::make_unique<panelsim::PanelInfo>(panel);
    upgrade_ = std::make_unique<panelsim::PanelUpgrade>(panel);
    return panel;
}

std::vector<uint8_t> WaitLinkTest::Image() const {
    std::vector<uint8_t> image(paneldata::kCfgSize);
    GetConfiguration(image.data(), unsigned(image.size()));
    return image;
}

std::string WaitLinkTest::RfFirmware() {
    return folder_.Write("rf.bin",
                         upgradetest::MakeFirmware(70000, 66000, upgradetest::SuitingHeader(5)));
}

std::string ErrorText(int code) {
    const halvoranlink::LinkErrorEntry* entry = halvoranlink::FindLinkError(code);
    return entry != nullptr ? entry->text : "";
}

bool IsImageFrame(const panelsim::SimFrame& frame) {
    // A write of only part of the configuration has the same structure number, so the size must
    // match too.
    return frame.structure == paneldata::cfg::kNo && frame.data.size() == paneldata::kCfgSize;
}

bool IsUploadPart(const panelsim::SimFrame& frame) {
    return panelsim::PanelUpgrade::IsUploadStructure(frame.structure);
}

bool IsLogInFrame(const panelsim::SimFrame& frame) {
    return frame.structure == 55 && frame.value() != 0;
}

}  // namespace linktest
