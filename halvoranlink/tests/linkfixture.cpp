/*
 * Runs the library against a simulated panel and lets tests wait for what comes of it. The
 * simulator's device path reaches the library through an environment variable, so a panel must be
 * started before connecting. Events arrive through the callback, are stored under a lock and wake
 * the waiting test; progress without an event is polled from the library's last message.
 */
#include "halvoranlink/tests/linkfixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "halvoranlink/tests/eventually.h"
#include "paneldata/fields.h"

namespace linktest {

EventRecorder& EventRecorder::Instance() {
    static EventRecorder recorder;
    return recorder;
}

int EventRecorder::Callback(unsigned type, const char* text, int value) {
    EventRecorder& self = Instance();
    {
        std::lock_guard<std::mutex> guard(self.lock_);
        // The text pointer is read only for types up to PANEL_EVENT_NEW_EVENT; other types, or a
        // null text, record an empty string.
        self.events_.push_back({type, type <= PANEL_EVENT_NEW_EVENT && text ? text : "", value});
    }
    self.changed_.notify_all();
    return 0;
}

void EventRecorder::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
}

std::vector<RecordedEvent> EventRecorder::Events() const {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
}

std::vector<unsigned> EventRecorder::Types() const {
    std::vector<unsigned> types;
    // Events() locks and returns a copy; taking the non-recursive lock here as well would
    // deadlock.
    for (const RecordedEvent& e : Events())
        types.push_back(e.type);
    return types;
}

bool EventRecorder::WaitFor(unsigned type, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    // The condition is tested before sleeping, so an event recorded earlier counts at once; call
    // Clear first to wait for a new one.
    return changed_.wait_for(guard, timeout, [&] {
        for (const RecordedEvent& e : events_)
            if (e.type == type)
                return true;
        return false;
    });
}

bool EventRecorder::WaitForAfter(unsigned first, unsigned then,
                                 std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, timeout, [&] {
        bool seenFirst = false;
        for (const RecordedEvent& e : events_) {
            // Tested before seenFirst is updated, so one event cannot serve as both: with first
            // and then equal, two events are needed.
            if (seenFirst && e.type == then)
                return true;
            seenFirst = seenFirst || e.type == first;
        }
        return false;
    });
}

UnusedLoopbackPort::UnusedLoopbackPort()
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The port stays 0 in the bind, so the system picks a free one and getsockname tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
    EXPECT_GT(port_, 0) << "no loopback port could be bound";
}

UnusedLoopbackPort::~UnusedLoopbackPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

void LinkTest::SetUp() {
    events_.Clear();
    SetCallbackFunction(&EventRecorder::Callback);
}

void ConnectedLinkTest::SetUp() {
    LinkTest::SetUp();
    StartPanel();
    ASSERT_EQ(Connect(), 1);
    ASSERT_TRUE(WaitForDeviceLists());
    events_.Clear();
}

// The link is closed while the panel and the callback still exist; only then is the simulator
// destroyed.
void LinkTest::TearDown() {
    DisconnectCP();
    SetCallbackFunction(nullptr);
    panel_.reset();
    unsetenv("HALVORANLINK_SERIAL_PORTS");
}

// The returned reference holds until TearDown or the next StartPanel, which replaces the
// simulator.
panelsim::PanelSimulator& LinkTest::StartPanel(panelsim::SimulatorOptions options) {
    panel_ = std::make_unique<panelsim::PanelSimulator>(options);
    setenv("HALVORANLINK_SERIAL_PORTS", panel_->devicePath().c_str(), 1);
    return *panel_;
}

int LinkTest::Connect(const char* password) {
    return ConnectToCP(LINK_SERIAL, 1, "", password, "");
}

int LinkTest::LastError(std::string* text) {
    char buffer[1024];
    const int code = GetErrorString(buffer, sizeof buffer);
    if (text != nullptr)
        *text = buffer;
    return code;
}

std::string LinkTest::LastMessage() {
    char buffer[1024];
    GetLastMessage(buffer, sizeof buffer);
    return buffer;
}

// A failed assertion ends only this function; the calling test runs on.
void LinkTest::ResetLastMessage() {
    ASSERT_TRUE(panel_->SendWord(42, 0, panelsim::kSetBits, 8));
    ASSERT_TRUE(WaitForLastMessage("nStruct=42, offset=0x0, len=0, data=0x08"));
}

bool LinkTest::WaitForLastMessage(const std::string& text, std::chrono::milliseconds timeout) {
    return Eventually([&] { return LastMessage() == text; }, timeout);
}

bool LinkTest::WaitForDeviceLists(std::chrono::milliseconds timeout) {
    namespace st = paneldata::stat;
    // The panel's last frame after the registration: the states, or without them the device
    // lists' last block.
    char start[64];
    if (panel_->options().sendStates)
        std::snprintf(start, sizeof start, "nStruct=BUS_BSTAT, offset=0x0, len=%u,",
                      unsigned(paneldata::kBusBstatSize));
    else
        std::snprintf(start, sizeof start, "nStruct=STAT, offset=0x%X, len=%u,",
                      unsigned(st::RadioOutputsConfig), unsigned(st::RadioOutputsConfig_Size));
    // Compares only the beginning, so the data may vary; the comma after len keeps a length of 4
    // from matching 48. Only the latest message is seen, so call this before the test causes
    // frames of its own.
    return Eventually([&] { return LastMessage().rfind(start, 0) == 0; }, timeout);
}

}  // namespace linktest
