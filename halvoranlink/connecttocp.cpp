#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/configrequestwait.h"
#include "halvoranlink/connectionlock.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkmodel.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/partwait.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/transport/deviceholders.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/serialports.h"
#include "halvoranlink/transport/transport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace pd = paneldata;
using std::chrono::milliseconds;

namespace {

constexpr int kOpenAttempts = 3;
constexpr int kPortChangesAllowed = 5;
constexpr int kDefeatOffset = 1000;
constexpr int32_t kNakLimitedAccess = 5;
constexpr int32_t kNakProgramming = 6;
constexpr int32_t kNakArmed = 7;

// Up to three attempts one second apart; a relay that names another port starts them anew.
// Arguments that can never open a link end the attempts at once.
bool OpenTransport(const LinkTransport& transport, int port, const char* address,
                   const char* mac) {
    int portChanges = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0)
            SleepWithPump(milliseconds(1000));
        const int result = transport.open(port, address, mac);
        if (result == kOpenConnected)
            return true;
        if (result == kOpenInvalid)
            return false;
        if (result == kOpenPortChanged && portChanges++ < kPortChangesAllowed)
            attempt = -1;
    }
    return false;
}

// Sends the log-in and waits for the answer; returns the answer state.
int32_t LogIn(const char* password, int linkType) {
    // Cleared before the log-in goes out, so a fast panel's configuration is never lost, nor
    // the error of a configuration with a wrong CRC. No error of the way here stays behind,
    // such as a relay's port change.
    Link().configReceived.store(false);
    Link().statesReceived.store(false);
    ClearLinkError();
    const uint32_t code = DigitsToCode(password);
    {
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        pd::WriteU32(pd::kKSTAT, pd::kstat::Remote_Keypad_Code, code);
    }
    // The receive thread runs already: a link lost on the way here keeps its mark.
    if (!SetAnswerStateUnlessLost(kAnswerWaiting))
        return kAnswerLinkLost;
    const uint64_t drops = DroppedFrames();
    if (!SendLogInFrame(code))
        return SetAnswerStateUnlessLost(kAnswerNotSent) ? kAnswerNotSent : kAnswerLinkLost;
    // A log-in whose answer broke or was lost is sent again: the panel answers each log-in.
    WaitForPart(
        LinkAnswerWait(linkType), drops,
        [](bool) {
            return Link().answerState.load() != kAnswerWaiting ? PartState::kCame
                                                               : PartState::kWaiting;
        },
        [code] { return SendLogInFrame(code); });
    int32_t expected = kAnswerWaiting;
    Link().answerState.compare_exchange_strong(expected, kAnswerNotSent);
    return expected == kAnswerWaiting ? int32_t(kAnswerWaiting) : expected;
}

// The last error for a refused or missing answer to the log-in.
void ReportLogInFailure(int32_t answer) {
    if (answer == kNakArmed)
        SetLinkError(LINK_ERROR_PANEL_ARMED);
    else if (answer == kNakProgramming)
        SetLinkError(LINK_ERROR_PANEL_PROGRAMMING);
    else if (answer == kAnswerLinkLost)
        RepeatLinkLossError();
    else if (answer == kAnswerWaiting)
        SetLinkError(LINK_ERROR_NO_LOGIN_ANSWER);
    else if (answer == kAnswerNotSent) {
        if (LastLinkError() == LINK_ERROR_NONE)
            SetLinkError(LINK_ERROR_SEND, 3);
    } else {
        SetLinkError(LINK_ERROR_LOGIN_REFUSED, 0, int(answer));
    }
}

void StartPanelLogic() {
    StartLinkTimers();
    ClearEventList();
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::RaiseEvent(pd::evt_system::kNo, pd::evt_system::Display_Time_Event,
                   pd::evt_system::Display_Time_Event_Bit);
    pd::RaiseEvent(pd::evt_system::kNo, pd::evt_system::Start_Event,
                   pd::evt_system::Start_Event_Bit);
    RunStateUpdate();
}

// A password the panel cannot hold as its access code: more keys than a code has, a
// character that is no code key, or code 0 (eight zeros, the log-out's code).
bool IsRefusedPassword(const char* password) {
    if (password == nullptr)
        return false;
    size_t keys = 0;
    for (const char* c = password; *c != '\0'; ++c)
        if (!IsCodeKey(*c) || ++keys > kCodeKeys)
            return true;
    return DigitsToCode(password) == 0;
}

// The other holders of a serial or modem link's device; none for other links.
std::vector<DeviceHolder> HoldersOfLinkDevice(int linkType, int port) {
    if (linkType != LINK_SERIAL && linkType != LINK_PSTN)
        return {};
    const std::string path = SerialPortPath(port);
    return path.empty() ? std::vector<DeviceHolder>() : OtherHoldersOf(path);
}

// Opens the link and starts the receive thread; false with the last error set. The other
// holders of the device as it opened go to seenAtOpen: a reader that takes the first answers
// may be gone by the time the connect fails for want of them.
bool OpenLink(int linkType, int port, const char* address, const char* mac, bool defeat,
              std::vector<DeviceHolder>& seenAtOpen) {
    const LinkTransport* transport = TransportForLinkType(linkType);
    if (transport == nullptr) {
        SetLinkError(linkType == LINK_PSTN ? LINK_ERROR_MODEM_PORT : LINK_ERROR_PORT_UNDEFINED, 0,
                     port);
        return false;
    }
    SetActiveTransport(transport);
    // No loss of an earlier link is taken for this one's.
    Link().answerState.store(0);
    ForgetLinkLoss();
    if (!OpenTransport(*transport, port, address, mac)) {
        if (LastLinkError() == LINK_ERROR_NONE)
            SetLinkError(linkType == LINK_PSTN ? LINK_ERROR_MODEM_PORT : LINK_ERROR_SERIAL_OPEN, 0,
                         port);
        return false;
    }
    seenAtOpen = HoldersOfLinkDevice(linkType, port);
    if (!StartReceiveThread()) {
        LinkClose();
        SetLinkError(LINK_ERROR_THREAD);
        return false;
    }
    Link().connected.store(true);
    if (transport->dial != nullptr) {
        if (!transport->dial(address, defeat)) {
            Link().connected.store(false);
            LinkClose();
            return false;
        }
    } else {
        SleepWithPump(milliseconds(100));
    }
    return true;
}

enum class StatesWait { kReceived, kConfigCrcError, kLinkLost, kTimedOut };

// Keypad 8 registers again, and the panel sends its configuration, device lists and states
// anew, as after its own restart; only those that follow count.
bool AskForConfigurationAgain() {
    Link().configReceived.store(false);
    Link().statesReceived.store(false);
    if (LastLinkError() == LINK_ERROR_CONFIG_CRC)
        ClearLinkError();
    namespace erk = pd::evt_remote_keypad;
    return SendSetBitsRequest(erk::kNo, erk::Remote_Keypad_Registration_Event,
                              1u << erk::Remote_Keypad_Registration_Event_Bit);
}

// Waits for the panel's configuration and states, which keypad 8's registration asked for
// when drops frames had been dropped. A round in which a frame was dropped (a device list's,
// say) or whose configuration failed its CRC is asked for again while the wait leaves room, the
// last taken as it comes; a link that broke (or lost the modem's carrier) ends the wait at once.
StatesWait WaitForStates(int linkType, uint64_t drops) {
    std::string crcError;  // the error of a configuration refused for its CRC
    const PartWait outcome = WaitForPart(
        LinkAnswerWait(linkType), drops,
        [](bool dropped) {
            if (Link().statesReceived.load() && !dropped)
                return PartState::kCame;
            if (LastLinkError() == LINK_ERROR_CONFIG_CRC)
                return PartState::kRefused;
            return LinkLost() ? PartState::kOver : PartState::kWaiting;
        },
        [&crcError] {
            if (LastLinkError() == LINK_ERROR_CONFIG_CRC)
                crcError = LastLinkErrorText();
            return AskForConfigurationAgain();
        });
    if (outcome == PartWait::kCame)
        return StatesWait::kReceived;
    if (outcome == PartWait::kOver)
        return StatesWait::kLinkLost;
    // A refused configuration that nothing followed names the failure.
    if (LastLinkError() == LINK_ERROR_NONE && !crcError.empty())
        SetLinkErrorText(LINK_ERROR_CONFIG_CRC, crcError);
    return LastLinkError() == LINK_ERROR_CONFIG_CRC ? StatesWait::kConfigCrcError
                                                    : StatesWait::kTimedOut;
}

int FinishLogIn(int32_t answer, int linkType) {
    if (answer == kNakLimitedAccess) {
        Link().limitedAccess.store(true);
        StartPanelLogic();
        return 2;
    }
    const uint64_t drops = DroppedFrames();
    StartPanelLogic();
    const StatesWait outcome = WaitForStates(linkType, drops);
    if (outcome == StatesWait::kReceived)
        return 1;
    if (outcome == StatesWait::kLinkLost) {
        CloseConnection();
        // Set after the disconnect, whose log-out fails on a link already gone.
        RepeatLinkLossError();
        return 0;
    }
    if (LastLinkErrorText().empty())
        SetLinkError(LINK_ERROR_NO_CONFIG_OR_STATES);
    CloseConnection();
    return 0;
}

// The failures for want of an answer, the panel's or the modem's: a program that reads the
// device beside this library takes such answers away.
bool AnswerMissed(int error) {
    switch (error) {
        case LINK_ERROR_NO_LOGIN_ANSWER:
        case LINK_ERROR_NO_CONFIG_OR_STATES:
        case LINK_ERROR_MODEM_NO_ANSWER:
        case LINK_ERROR_MODEM_NO_MS_ANSWER:
        case LINK_ERROR_MODEM_CANNOT_CONNECT:
        case LINK_ERROR_MODEM_DEFEAT:
            return true;
        default:
            return false;
    }
}

// Adds to the error of a serial or modem link that missed an answer the other processes
// that have its device open, and those that had it open when it was opened.
void NameOtherHolders(int linkType, int port, const std::vector<DeviceHolder>& seenAtOpen) {
    if (linkType != LINK_SERIAL && linkType != LINK_PSTN)
        return;
    const int error = LastLinkError();
    if (!AnswerMissed(error))
        return;
    const std::string path = SerialPortPath(port);
    const std::string holders = path.empty() ? std::string() : OtherHoldersText(path, seenAtOpen);
    if (!holders.empty())
        SetLinkErrorText(error, LastLinkErrorText() + " (" + holders + ")");
}

int OpenAndLogIn(int linkType, int port, const char* address, const char* password, const char* mac,
                 bool defeat, std::vector<DeviceHolder>& seenAtOpen) {
    Link().limitedAccess.store(false);
    Link().linkType.store(linkType);
    EndConfigRequestWait();
    ResetStateRefresh();
    ResetLinkModel();
    if (IsRefusedPassword(password)) {
        SetLinkError(LINK_ERROR_PASSWORD_REFUSED);
        return 0;
    }
    if (!OpenLink(linkType, port, address, mac, defeat, seenAtOpen))
        return 0;
    const int32_t answer = LogIn(password, linkType);
    if (answer == kNakLimitedAccess)
        SetLinkError(LINK_ERROR_LIMITED_ACCESS, 0, unsigned(Link().nakValue.load()));
    if (answer != 0 && answer != kNakLimitedAccess) {
        ReportLogInFailure(answer);
        Link().connected.store(false);
        // A broken link has no panel left to wait for.
        if (answer != kAnswerLinkLost)
            SleepWithPump(milliseconds(3000));
        LinkClose();
        return 0;
    }
    return FinishLogIn(answer, linkType);
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int ConnectToCP(int linkType, int port, const char* address, const char* password,
                           const char* mac) {
    // From the callback it would wait for the connecting thread's lock or for its own thread.
    if (RefusedOnLibraryThread())
        return 0;
    std::lock_guard<std::recursive_mutex> connection(ConnectionLock());
    // One connection at a time: a link that stands is left as it is; a lost one gives way,
    // from the moment its loss is reported.
    if (Link().connected.load()) {
        if (!LinkLost() && !LinkLossReported()) {
            SetLinkError(LINK_ERROR_ALREADY_CONNECTED);
            return 0;
        }
        CloseConnection();
    }
    ClearLinkError();
    bool defeat = false;
    if (linkType == LINK_PSTN && port > kDefeatOffset) {
        defeat = true;
        port -= kDefeatOffset;
    }
    ConnectAttempt attempt;
    std::vector<DeviceHolder> seenAtOpen;
    const int result = OpenAndLogIn(linkType, port, address, password, mac, defeat, seenAtOpen);
    if (attempt.Finish()) {
        CloseConnection();
        SetLinkError(LINK_ERROR_DISCONNECTED);
        return 0;
    }
    if (result == 0)
        NameOtherHolders(linkType, port, seenAtOpen);
    return result;
}
