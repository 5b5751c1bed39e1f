#include "halvoranlink/stateupdate.h"

#include <mutex>

#include "halvoranlink/commands/commandecho.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/configrequestwait.h"
#include "halvoranlink/keypad/keypadlogic.h"
#include "halvoranlink/keypad/outgoingevents.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/pictures/pictureparts.h"
#include "halvoranlink/staterefresh.h"
#include "paneldata/elements.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace pd = paneldata;

namespace {

constexpr uint32_t kWorkMode = 1;
constexpr uint32_t kAreaCount = paneldata::kAreaCount;

// One pass; false when nothing was pending.
[[gnu::hot]] bool RunOnePass() {
    pd::LatchIncomingEvents();
    pd::ClearIncomingEvents();
    if ((pd::LatchedEvents & 1u) == 0)
        return false;
    for (uint32_t area = 0; area < kAreaCount; ++area) {
        pd::WriteU32(pd::kstat::kNo, pd::kstat::Current_Logic_Area, area);
        RunKeypadLogic();
        if (pd::ReadU32(pd::kstat::kNo, pd::kstat::Menu_Mode) != kWorkMode)
            break;
    }
    SendOutgoingEvents();
    return true;
}

[[gnu::hot]] void RaiseTimerEvent(int timerId) {
    const int system = pd::evt_system::kNo;
    switch (timerId) {
        case kSystemTimer:
            pd::RaiseEvent(system, pd::evt_system::System_Timer_Event,
                           pd::evt_system::System_Timer_Event_Bit);
            break;
        case kKeypadTimer:
            pd::RaiseEvent(system, pd::evt_system::Keypad_Timer_Event,
                           pd::evt_system::Keypad_Timer_Event_Bit);
            break;
        case kDisplayTimer:
            pd::RaiseEvent(system, pd::evt_system::Display_Refresh_Event,
                           pd::evt_system::Display_Refresh_Event_Bit);
            break;
        default:
            break;
    }
}

}  // namespace

[[gnu::hot]] void RunStateUpdate() {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    while (RunOnePass()) {
    }
}

[[gnu::hot]] void LinkTimerProc(int timerId) {
    {
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        RaiseTimerEvent(timerId);
        RunStateUpdate();
    }
    // No answer came within the request's wait: it ends as refused, so that the program is not
    // left waiting for an answer that may never come.
    if (ConfigRequestWaitRanOut())
        NotifyPanelEvent(PANEL_EVENT_CONFIG_REJECTED);
    // A command whose echo did not come asks for the states; a request for them that the
    // once-a-second limit held back goes now, so does one whose answer did not come, and the
    // states are read again when their period has passed.
    if (timerId == kSystemTimer) {
        CheckCommandEchoes();
        RefreshStatesIfDue();
    }
    // A log dump that stopped is asked for again; one that never came whole is reported.
    if (EventLogDumpRanOut())
        NotifyPanelEvent(PANEL_EVENT_LOG_INCOMPLETE);
    // A picture whose next part did not come ends with its code and event.
    if (timerId == kKeypadTimer)
        EndSilentPictureTransfer();
}

}  // namespace halvoranlink
