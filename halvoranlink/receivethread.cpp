#include "halvoranlink/receivethread.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frames/frameapply.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linksilence.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/threadword.h"
#include "halvoranlink/trace.h"
#include "halvoranlink/transport/pstnlink.h"
#include "halvoranlink/transport/transport.h"
#include "halvoranlink/wakeevent.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReceiveBufferSize = 65536;
constexpr auto kStopWait = std::chrono::milliseconds(5000);
// Transports without a descriptor are looked at this often.
constexpr int kFallbackWaitMs = 10;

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

// State shared by one thread and whoever stops it; the thread keeps its own reference, so a
// thread left running after the wait still finds it.
struct ThreadControl {
    std::atomic<bool> stop{false};
    // Raised with stop, so that a thread asleep in poll() wakes at once, and to make it work out
    // again when to wake.
    WakeEvent wake;
    std::mutex lock;  // guards running
    std::condition_variable stopped;
    bool running = true;
    uint32_t generation = 0;
};

// The thread of the current connection and its control block.
struct ReceiveOwner {
    std::mutex lock;  // guards thread and control; never taken inside the model lock
    std::thread thread;
    std::shared_ptr<ThreadControl> control;
};

// Built on first use and kept until the library's unload has stopped the thread.
ReceiveOwner& Owner() {
    static ReceiveOwner& owner = LibraryObject<ReceiveOwner>();
    return owner;
}

// The generation of the open connection; every start and stop moves it on (under the model
// lock), so a thread of a closed connection finds its own generation outdated.
std::atomic<uint32_t> currentGeneration{0};

uint32_t NextGeneration() {
    std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    return currentGeneration.fetch_add(1) + 1;
}

// Marks the receive threads (also one left behind by a stop that timed out).
HALVORANLINK_THREAD_WORD bool isReceiveThread = false;
HALVORANLINK_THREAD_WORD uint32_t threadGeneration = 0;

// Milliseconds until deadline for poll(), rounded up.
int PollTimeout(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
}

// Sleeps until the transport has bytes or hung up, the thread is woken (to stop, or to look
// again when to wake), or timeoutMs has passed (-1: no limit). A wake-up that is not a stop is
// cleared.
void WaitForInput(const LinkTransport* transport, ThreadControl& self, int timeoutMs) {
    const int fd =
        transport != nullptr && transport->descriptor != nullptr ? transport->descriptor() : -1;
    if (fd < 0 && transport != nullptr && transport->wait != nullptr) {
        transport->wait(kFallbackWaitMs);
        return;
    }
    pollfd fds[2] = {{self.wake.descriptor(), POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, fd < 0 ? 1 : 2, fd < 0 ? 1 : timeoutMs) > 0 && (fds[0].revents & POLLIN) != 0 &&
        !self.stop.load())
        self.wake.Clear();
}

// The link broke or the modem's carrier went: the last error names the loss and its cause (so
// that the program, told next, can say why; the waits it ends repeat it), then every wait for
// an answer learns of it through the answer state; nothing of it once the connection was
// closed meanwhile.
void ReportLinkLost(const std::string& cause) {
    {
        std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
        if (!ReceiveThreadCurrent())
            return;
        SetLinkLossError(cause);
    }
    if (ReceiveThreadCurrent())
        NotifyPanelEvent(PANEL_EVENT_CONNECTION_LOST);
    std::lock_guard<std::recursive_mutex> model(paneldata::ModelLock());
    if (ReceiveThreadCurrent())
        Link().answerState.store(kAnswerLinkLost);
}

// The panel's silence counts once the connection stands, also while an upload waits for a
// part's answer: a line silent for the limit ends the upload as a lost link.
bool WatchesSilence() {
    return Link().statesReceived.load() || Link().limitedAccess.load();
}

// The earlier of a partial frame's deadline and the next look at the panel's silence.
Clock::time_point NextWake(const ReceivePipeline& pipeline) {
    const Clock::time_point silence = NextSilenceCheck();
    const std::optional<Clock::time_point> idle = pipeline.IdleDeadline();
    return idle ? std::min(*idle, silence) : silence;
}

void ReceiveLoop(ThreadControl& self) {
    ReceivePipeline pipeline(Link().linkType.load() == LINK_PSTN);
    const LinkTransport* transport = ActiveTransport();
    std::vector<uint8_t> buffer(kReceiveBufferSize);
    StartLinkSilence();
    while (!self.stop.load()) {
        WaitForInput(transport, self, PollTimeout(NextWake(pipeline)));
        if (self.stop.load())
            break;
        const int available = LinkAvailable();
        if (available < 0) {
            ReportLinkLost(LinkLossCause());
            break;
        }
        const int got = available > 0 ? LinkRead(buffer.data(), buffer.size()) : 0;
        if (got > 0) {
            NoteLinkHeard();
            // In the modem's command mode the bytes are its response text, not frames.
            if (!TakeModemText(buffer.data(), static_cast<size_t>(got)))
                pipeline.Feed(buffer.data(), static_cast<size_t>(got));
        } else
            pipeline.Idle();
        if (pipeline.carrierLost()) {
            ReportLinkLost("NO CARRIER");
            break;
        }
        if (!WatchesSilence()) {
            ForgetDueAnswer();
        } else if (SilenceRanOut()) {
            ReportLinkLost(SilenceCause());
            break;
        }
    }
}

void ThreadBody(std::shared_ptr<ThreadControl> self) {
    isReceiveThread = true;
    threadGeneration = self->generation;
    ReceiveLoop(*self);
    {
        std::lock_guard<std::mutex> guard(self->lock);
        self->running = false;
        self->stopped.notify_all();
    }
    self.reset();
    LibraryThreadEnded();
}

// Asks the current thread to stop and waits for it; the caller holds the owner's lock.
void StopOwnedThread(ReceiveOwner& owner) {
    if (!owner.control)
        return;
    NextGeneration();
    const std::shared_ptr<ThreadControl> control = std::move(owner.control);
    control->stop.store(true);
    control->wake.Raise();
    if (std::this_thread::get_id() == owner.thread.get_id()) {
        owner.thread.detach();  // ends by itself once the current frame is handled
        return;
    }
    bool stopped;
    {
        std::unique_lock<std::mutex> guard(control->lock);
        stopped = control->stopped.wait_for(guard, kStopWait, [&] { return !control->running; });
    }
    if (stopped) {
        owner.thread.join();
    } else {
        Trace("HalvoranLink: receive thread does not stop!\n");
        owner.thread.detach();
    }
}

}  // namespace

ReceivePipeline::ReceivePipeline(bool modem)
    : parser_(modem), interByte_(InterByteTime(modem)) {}

void ReceivePipeline::Feed(const uint8_t* bytes, size_t size, Clock::time_point now) {
    deadline_ = now + interByte_;
    for (size_t i = 0; i < size && !carrierLost_; ++i) {
        const ParseEvent event = parser_.Step(bytes[i]);
        if (event == ParseEvent::kFrame) {
            HandleParsedFrame(parser_.frame());
            if (!ReceiveThreadCurrent())
                return;
        } else if (event == ParseEvent::kNoCarrier) {
            carrierLost_ = true;
        } else if (event != ParseEvent::kNone) {
            TraceParseEvent(event, parser_);
            // A frame whose length agreed with its count and whose sum failed ended where it
            // should: the break was inside it.
            NoteDroppedFrame(event == ParseEvent::kSumError);
        }
    }
}

void ReceivePipeline::Idle(Clock::time_point now) {
    if (parser_.InsideFrame() && now > deadline_) {
        parser_.Reset();
        NoteDroppedFrame(false);
    }
}

std::optional<ReceivePipeline::Clock::time_point> ReceivePipeline::IdleDeadline() const {
    if (!parser_.InsideFrame())
        return std::nullopt;
    return deadline_ + std::chrono::milliseconds(1);
}

bool StartReceiveThread() {
    ReceiveOwner& owner = Owner();
    std::lock_guard<std::mutex> guard(owner.lock);
    StopOwnedThread(owner);
    auto self = std::make_shared<ThreadControl>();
    if (!self->wake.valid())
        return false;
    self->generation = NextGeneration();
    LibraryThreadStarted();
    try {
        owner.thread = std::thread(ThreadBody, self);
    } catch (const std::system_error&) {
        LibraryThreadEnded();
        NextGeneration();
        return false;
    }
    owner.control = self;
    return true;
}

void StopReceiveThread() {
    ReceiveOwner& owner = Owner();
    std::lock_guard<std::mutex> guard(owner.lock);
    StopOwnedThread(owner);
}

bool OnReceiveThread() {
    return isReceiveThread;
}

bool ReceiveThreadCurrent() {
    return !isReceiveThread || threadGeneration == currentGeneration.load();
}

void WakeReceiveThread() {
    ReceiveOwner& owner = Owner();
    std::lock_guard<std::mutex> guard(owner.lock);
    if (owner.control)
        owner.control->wake.Raise();
}

uint32_t ReceiveThreadConnection() {
    return isReceiveThread ? threadGeneration : 0;
}

bool ReceiveConnectionCurrent(uint32_t connection) {
    return connection == currentGeneration.load();
}

bool ReceiveThreadRunning() {
    ReceiveOwner& owner = Owner();
    std::lock_guard<std::mutex> guard(owner.lock);
    if (!owner.control)
        return false;
    std::lock_guard<std::mutex> running(owner.control->lock);
    return owner.control->running;
}

}  // namespace halvoranlink
