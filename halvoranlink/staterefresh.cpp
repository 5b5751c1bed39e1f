#include "halvoranlink/staterefresh.h"

#include <atomic>
#include <mutex>

#include "halvoranlink/commands/commandecho.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/pictures/picturereceiver.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/trace.h"
#include "paneldata/fields.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

// The least time between two requests, and the time an answer has to come in: the 349 bytes
// take 189 ms even over the modem.
constexpr auto kRefreshInterval = std::chrono::seconds(1);
constexpr auto kAnswerTime = std::chrono::seconds(1);

std::atomic<std::chrono::milliseconds::rep> testPeriodMs{0};

struct RefreshState {
    std::atomic<uint64_t> dropped{0};
    std::atomic<Clock::rep> lastDrop{0};  // ticks of the last drop
    std::atomic<bool> lastDropWhole{false};
    std::atomic<uint64_t> arrived{0};
    // Guards the members below; taken after the model lock, and no other lock inside it.
    std::mutex lock;
    bool wanted = false;
    bool awaiting = false;  // a request went and its answer has not come
    bool sentOnce = false;
    Clock::time_point lastSent{};  // the last request (the limit counts from it)
    Clock::time_point lastRead{};  // the last request, or the connect (the period's start)
};

// Built on first use and kept until the library's unload has stopped the threads.
RefreshState& State() {
    static RefreshState& state = LibraryObject<RefreshState>();
    return state;
}

// A connection with full access whose first states have come, and no caller waiting for an
// answer that the states' frame would take the place of.
bool MirrorLive() {
    const LinkState& link = Link();
    return link.connected.load() && !link.limitedAccess.load() && link.statesReceived.load() &&
           link.answerState.load() == 0;
}

Clock::duration ReadPeriod() {
    if (const auto test = testPeriodMs.load())
        return std::chrono::milliseconds(test);
    return Link().linkType.load() == LINK_PSTN ? kModemStatesReadPeriod : kStatesReadPeriod;
}

// A long job has the line (its answer awaited, its parts on their way): a read of the states
// would only slow it down.
bool LongJobHoldsLine() {
    return PanelWaitUnderWay() || EventLogDumpUnderWay() || Pictures().Receiving();
}

// Sends the request when one is wanted and the limit lets it go. periodic: the caller may also
// read the states for their period or for an answer that did not come.
void SendIfDue(bool periodic, bool lineHeld) {
    RefreshState& state = State();
    const char* why = "HalvoranLink: asking for the states again\n";
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!MirrorLive()) {
            state.wanted = false;
            return;
        }
        const Clock::time_point now = Clock::now();
        if (periodic && state.awaiting && now - state.lastSent >= kAnswerTime) {
            state.wanted = true;
            why = "HalvoranLink: the states did not come; asking again\n";
        } else if (periodic && !state.wanted && !lineHeld && now - state.lastRead >= ReadPeriod()) {
            state.wanted = true;
            why = "HalvoranLink: reading the states\n";
        }
        if (!state.wanted || (state.sentOnce && now - state.lastSent < kRefreshInterval))
            return;
        state.wanted = false;
        state.awaiting = true;
        state.sentOnce = true;
        state.lastSent = now;
        state.lastRead = now;
    }
    namespace erk = paneldata::evt_remote_keypad;
    Trace("%s", why);
    SendSetBitsRequest(erk::kNo, erk::Refesh_Remote_Keypad_Status_Event,
                       1u << erk::Refesh_Remote_Keypad_Status_Event_Bit);
}

}  // namespace

void NoteDroppedFrame(bool whole) {
    if (!ReceiveThreadCurrent())
        return;  // a thread left behind by a closed connection
    RefreshState& state = State();
    state.lastDropWhole.store(whole);
    state.lastDrop.store(Clock::now().time_since_epoch().count());
    state.dropped.fetch_add(1);
    // Once connected; a connect asks again by itself for what it waits for.
    WantStatesRefresh();
}

void WantStatesRefresh() {
    if (!MirrorLive())
        return;
    RefreshState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.wanted = true;
    }
    SendIfDue(false, false);
}

uint64_t DroppedFrames() {
    return State().dropped.load();
}

Clock::time_point LastDropTime() {
    return Clock::time_point(Clock::duration(State().lastDrop.load()));
}

bool LastDropWhole() {
    return State().lastDropWhole.load();
}

void NoteStatesArrived() {
    RefreshState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.awaiting = false;
    }
    state.arrived.fetch_add(1);
}

uint64_t StatesArrived() {
    return State().arrived.load();
}

void RefreshStatesIfDue() {
    // The jobs are looked at only once the period has passed, and outside the state's lock,
    // since they take the model lock.
    bool periodPassed;
    {
        RefreshState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        periodPassed = Clock::now() - state.lastRead >= ReadPeriod();
    }
    SendIfDue(true, periodPassed && LongJobHoldsLine());
}

void ResetStateRefresh() {
    ForgetCommandEchoes();
    RefreshState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.wanted = false;
    state.awaiting = false;
    state.sentOnce = false;
    state.lastRead = Clock::now();
}

void SetStatesReadPeriod(std::chrono::milliseconds period) {
    testPeriodMs.store(period.count());
}

}  // namespace halvoranlink
