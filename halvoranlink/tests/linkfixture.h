#pragma once
// A panel simulator on a pseudo-terminal offered to the library as serial port 1, and a
// recorder of the events the library reports through its callback.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "testing/panelsim/panelsimulator.h"

namespace linktest {

using namespace std::chrono_literals;

struct RecordedEvent {
    unsigned type;
    std::string text;
    int value;
};

// The callback is a plain function, so the recorder is one object for the process.
class EventRecorder {
public:
    static EventRecorder& Instance();
    static int Callback(unsigned type, const char* text, int value);

    void Clear();
    std::vector<RecordedEvent> Events() const;
    std::vector<unsigned> Types() const;
    // Waits until an event of this type has been recorded.
    bool WaitFor(unsigned type, std::chrono::milliseconds timeout);
    // Waits until an event of type then has been recorded after one of type first.
    bool WaitForAfter(unsigned first, unsigned then, std::chrono::milliseconds timeout);

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
};

// A loopback TCP port that nothing listens on while the object lives: its socket is bound and
// never listens, so a connect to it is refused and no other test's server is given the port
// (a port only found free and let go can be a relay's a moment later).
class UnusedLoopbackPort {
public:
    UnusedLoopbackPort();
    ~UnusedLoopbackPort();
    UnusedLoopbackPort(const UnusedLoopbackPort&) = delete;
    UnusedLoopbackPort& operator=(const UnusedLoopbackPort&) = delete;

    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a simulator with these options and points serial port 1 at it.
    panelsim::PanelSimulator& StartPanel(panelsim::SimulatorOptions options = {});
    // ConnectToCP over serial port 1.
    int Connect(const char* password = "1234");
    int LastError(std::string* text = nullptr);
    std::string LastMessage();
    // Has the panel send a frame of its own, so that a later frame's description shows.
    void ResetLastMessage();
    // Waits until the library's last message reads text.
    bool WaitForLastMessage(const std::string& text, std::chrono::milliseconds timeout = 5s);
    // Waits until the device lists and states that the panel sends after keypad 8 registers
    // have been applied: until then they can arrive after a test's own frame and take its
    // message's place.
    bool WaitForDeviceLists(std::chrono::milliseconds timeout = 5s);

    std::unique_ptr<panelsim::PanelSimulator> panel_;
    EventRecorder& events_ = EventRecorder::Instance();
};

// Connected to a started panel once its device lists and states have arrived, with the events
// of the connect forgotten.
class ConnectedLinkTest : public LinkTest {
protected:
    void SetUp() override;
};

}  // namespace linktest
