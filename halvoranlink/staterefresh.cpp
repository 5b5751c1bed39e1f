#include "halvoranlink/staterefresh.h"

#include <atomic>
#include <mutex>

#include "halvoranlink/commands/commandecho.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/trace.h"
#include "paneldata/fields.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRefreshInterval = std::chrono::seconds(1);

struct RefreshState {
    std::atomic<uint64_t> dropped{0};
    std::atomic<Clock::rep> lastDrop{0};  // ticks of the last drop
    std::atomic<bool> lastDropWhole{false};
    std::mutex lock;                      // guards wanted, sentOnce and lastSent
    bool wanted = false;
    bool sentOnce = false;
    Clock::time_point lastSent{};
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
    RefreshStatesIfDue();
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

void RefreshStatesIfDue() {
    RefreshState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        const Clock::time_point now = Clock::now();
        if (!state.wanted || (state.sentOnce && now - state.lastSent < kRefreshInterval))
            return;
        state.wanted = false;
        if (!MirrorLive())
            return;
        state.sentOnce = true;
        state.lastSent = now;
    }
    namespace erk = paneldata::evt_remote_keypad;
    Trace("HalvoranLink: asking for the states again\n");
    SendSetBitsRequest(erk::kNo, erk::Refesh_Remote_Keypad_Status_Event,
                       1u << erk::Refesh_Remote_Keypad_Status_Event_Bit);
}

void ResetStateRefresh() {
    ForgetCommandEchoes();
    RefreshState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.wanted = false;
    state.sentOnce = false;
}

}  // namespace halvoranlink
