#include <chrono>
#include <mutex>
#include <thread>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/configrequestwait.h"
#include "halvoranlink/connectionlock.h"
#include "halvoranlink/eventcallback.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkmodel.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/nethook.h"
#include "halvoranlink/transport/transport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace pd = paneldata;

std::recursive_mutex& ConnectionLock() {
    static std::recursive_mutex& lock = LibraryObject<std::recursive_mutex>();
    return lock;
}

namespace {

constexpr uint32_t kGuardMode = 1;
constexpr uint16_t kConfigExitEvent = 172;  // EVT_Keypad_Event: bit per keypad

bool InConfigurationMode(uint32_t mode) { return mode == 2 || mode == 4 || mode == 8; }

// Leaves a configuration mode of keypad 8 on the panel before the log-out.
void LeaveConfigurationMode() {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (!InConfigurationMode(Keypad8Mode()))
        return;
    pd::WriteU32(pd::kSTAT, pd::stat::Current_Keypad, kThisKeypadNumber);
    const uint32_t channel = pd::ReadU32(pd::kSTAT, pd::stat::Command_Channel);
    if (channel != 0) {
        WritePanelField(channel, pd::evt_keypad::kNo, kConfigExitEvent, kCountSetBits,
                        1u << kThisKeypadNumber);
        NetEventHookIfOnline(17, 12, 9, 8, 0);
    }
    SetKeypad8Mode(kGuardMode);
}

// ConnectToCP's run, for a DisconnectCP from the callback.
struct AttemptState {
    std::mutex lock;  // guards running, and orders a disconnect's end of waits with Finish
    int running = 0;  // attempts begun and not finished (one, or a nested one from a pump)
};

AttemptState& Attempt() {
    static AttemptState& state = LibraryObject<AttemptState>();
    return state;
}

}  // namespace

bool CloseConnection() {
    if (!Link().connected.load())
        return false;
    LeaveConfigurationMode();
    {
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        pd::WriteU32(pd::kKSTAT, pd::kstat::Remote_Keypad_Code, 0);
    }
    SendLogOutFrame();
    SleepWithPump(std::chrono::milliseconds(200));
    // The clock stops first, so no tick sends a frame into a closed link.
    StopLinkTimers();
    EndConfigRequestWait();
    LinkClose();
    Link().connected.store(false);
    ResetLinkModel();
    return true;
}

ConnectAttempt::ConnectAttempt() {
    std::lock_guard<std::mutex> guard(Attempt().lock);
    ++Attempt().running;
}

ConnectAttempt::~ConnectAttempt() { Finish(); }

bool ConnectAttempt::Finish() {
    std::lock_guard<std::mutex> guard(Attempt().lock);
    if (!finished_)
        --Attempt().running;
    finished_ = true;
    return watch_.disconnected();
}

bool EndConnectAttempt() {
    std::lock_guard<std::mutex> guard(Attempt().lock);
    if (Attempt().running == 0)
        return false;
    EndWaitsForDisconnect();
    return true;
}

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int DisconnectCP(void) {
    std::unique_lock<std::recursive_mutex> connection(ConnectionLock(), std::try_to_lock);
    bool endedConnect = false;
    if (!connection.owns_lock()) {
        // A connect in progress on another thread ends through its waits, with its own error.
        endedConnect = EndConnectAttempt();
        // Called from an event of the library's own threads while the caller's thread is
        // connecting or disconnecting: that thread waits for this one, so it must not wait.
        if (OnLibraryThread())
            return endedConnect ? 1 : 0;
        EndWaitsForDisconnect();
        connection.lock();
    }
    EndWaitsForDisconnect();
    bool closed;
    {
        // Its own pause after the log-out is not cut short by itself.
        const DisconnectWatch own;
        closed = CloseConnection();
    }
    // Also the waits begun while it closed, on a link that was still up.
    EndWaitsForDisconnect();
    return closed || endedConnect ? 1 : 0;
}

extern "C" int IsSomethigChanged(void) { return 0; }

extern "C" int GetErrorString(char* buffer, int size) {
    return CopyLastLinkError(buffer, size);
}

extern "C" int GetLastMessage(char* buffer, int size) {
    CopyTextOut(LastMessageText(), buffer, size);
    return 0;
}

extern "C" void SetCallbackFunction(PanelEventCallback callback) {
    ReplaceEventCallback(callback);
}
