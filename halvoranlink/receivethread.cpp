#include "halvoranlink/receivethread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frameapply.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/pstnlink.h"
#include "halvoranlink/trace.h"
#include "halvoranlink/transport.h"

namespace halvoranlink {

namespace {

constexpr size_t kReceiveBufferSize = 65536;
constexpr auto kStopWait = std::chrono::milliseconds(5000);
constexpr int kPollMs = 10;

void TraceParseEvent(ParseEvent event, const FrameParser& parser) {
    switch (event) {
        case ParseEvent::kNonProtocol:
            Trace("HalvoranLink: Non-protocol message!\n");
            break;
        case ParseEvent::kWrongStructure:
            Trace("HalvoranLink: Incorrect message (wrong structure number)!\n");
            break;
        case ParseEvent::kBadLength:
            Trace("HalvoranLink: Incorrect message (count does not fit length)!\n");
            break;
        case ParseEvent::kSumError:
            Trace("HalvoranLink: CS error (calculated 0x%02X, received 0x%02X)!\n",
                  unsigned(parser.computedSum()), unsigned(parser.receivedSum()));
            break;
        case ParseEvent::kModemTextFull:
            Trace("HalvoranLink: Incorrect message!\n");
            break;
        default:
            break;
    }
}

// State shared by the thread and whoever stops it; the thread keeps its own reference, so a
// thread left running after the wait still finds it.
struct ThreadControl {
    std::atomic<bool> stop{false};
    std::mutex lock;  // guards running for the condition variable
    std::condition_variable stopped;
    bool running = true;
    std::thread::id id;
};

// Guards the current thread and its control block.
std::mutex& OwnerLock() {
    static std::mutex lock;
    return lock;
}
// Built once and never destroyed, so no unload order can find a running thread in it.
std::thread& receiveThread = *new std::thread;
std::shared_ptr<ThreadControl> control;

void ReceiveLoop(ThreadControl& self) {
    ReceivePipeline pipeline(Link().linkType.load() == LINK_PSTN, &self.stop);
    const LinkTransport* transport = ActiveTransport();
    std::vector<uint8_t> buffer(kReceiveBufferSize);
    while (!self.stop.load()) {
        if (transport != nullptr && transport->wait != nullptr)
            transport->wait(kPollMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (self.stop.load())
            break;
        const int available = LinkAvailable();
        if (available < 0) {
            NotifyPanelEvent(PANEL_EVENT_CONNECTION_LOST);
            Link().answerState.store(kAnswerLinkLost);
            break;
        }
        const int got = available > 0 ? LinkRead(buffer.data(), buffer.size()) : 0;
        if (got > 0) {
            // In the modem's command mode the bytes are its response text, not frames.
            if (!TakeModemText(buffer.data(), static_cast<size_t>(got)))
                pipeline.Feed(buffer.data(), static_cast<size_t>(got));
        } else
            pipeline.Idle();
        if (pipeline.carrierLost()) {
            NotifyPanelEvent(PANEL_EVENT_CONNECTION_LOST);
            break;
        }
    }
}

// Marks the receive threads (also one left behind by a stop that timed out).
thread_local bool isReceiveThread = false;

void ThreadBody(std::shared_ptr<ThreadControl> self) {
    isReceiveThread = true;
    ReceiveLoop(*self);
    std::lock_guard<std::mutex> guard(self->lock);
    self->running = false;
    self->stopped.notify_all();
}

}  // namespace

ReceivePipeline::ReceivePipeline(bool modem, const std::atomic<bool>* stop)
    : parser_(modem), stop_(stop), interByte_(std::chrono::milliseconds(modem ? 6000 : 3000)) {}

void ReceivePipeline::Feed(const uint8_t* bytes, size_t size, Clock::time_point now) {
    deadline_ = now + interByte_;
    for (size_t i = 0; i < size && !carrierLost_; ++i) {
        const ParseEvent event = parser_.Step(bytes[i]);
        if (event == ParseEvent::kFrame) {
            if (stop_ != nullptr && stop_->load())
                return;
            HandleParsedFrame(parser_.frame());
        }
        else if (event == ParseEvent::kNoCarrier)
            carrierLost_ = true;
        else
            TraceParseEvent(event, parser_);
    }
}

void ReceivePipeline::Idle(Clock::time_point now) {
    if (parser_.InsideFrame() && now > deadline_)
        parser_.Reset();
}

bool StartReceiveThread() {
    std::lock_guard<std::mutex> owner(OwnerLock());
    auto self = std::make_shared<ThreadControl>();
    try {
        receiveThread = std::thread(ThreadBody, self);
    } catch (const std::system_error&) {
        return false;
    }
    self->id = receiveThread.get_id();
    control = self;
    return true;
}

void StopReceiveThread() {
    std::lock_guard<std::mutex> owner(OwnerLock());
    if (!control)
        return;
    control->stop.store(true);
    if (std::this_thread::get_id() == receiveThread.get_id()) {
        receiveThread.detach();  // ends by itself once the current frame is handled
        control.reset();
        return;
    }
    bool stopped;
    {
        std::unique_lock<std::mutex> guard(control->lock);
        stopped = control->stopped.wait_for(guard, kStopWait, [&] { return !control->running; });
    }
    if (stopped) {
        receiveThread.join();
    } else {
        Trace("HalvoranLink: receive thread does not stop!\n");
        receiveThread.detach();
    }
    control.reset();
}

bool OnReceiveThread() { return isReceiveThread; }

bool ReceiveThreadRunning() {
    std::lock_guard<std::mutex> owner(OwnerLock());
    if (!control)
        return false;
    std::lock_guard<std::mutex> guard(control->lock);
    return control->running;
}

}  // namespace halvoranlink
