#include "halvoranlink/frames/frameapply.h"

#include <cstring>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/devicelistecho.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/configrequestwait.h"
#include "halvoranlink/frames/framehandlers.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/frames/messagetext.h"
#include "halvoranlink/info/panelinforecord.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/trace.h"
#include "paneldata/crc.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace pd = paneldata;

namespace {

constexpr int kThisKeypad = 8;
constexpr uint32_t kKeypad8Bit = 1u << kThisKeypad;
constexpr uint32_t kConfigurationMode = 2;
constexpr uint32_t kCodeAttemptsWord = 116;  // KSTAT word cleared when the alarm ends

bool IsPanelStructure(int structure) { return structure >= 0 && structure < pd::kStructCount; }

uint32_t Keypad8ModeOffset() {
    return pd::kstat::Keypad_Mode + kThisKeypad * pd::kstat::Keypad_Mode_Stride;
}

// The panel answered keypad 8's request for configuration mode: the request has its answer,
// and its keypad stops waiting at once, so that the next request is keyed in without waiting
// for the countdown.
void EndConfigAnswerWait() {
    namespace ks = pd::kstat;
    EndConfigRequestWait();
    if (pd::ReadU32(ks::kNo, ks::Menu_Mode) == 1u << ks::Waiting_Mode_Bit)
        pd::WriteU32(ks::kNo, ks::Menu_Mode, 1u << ks::Work_Mode_Bit);
}

// After a set-bits frame: what the incoming panel events say to keypad 8.
void CheckPanelEvents(PendingPanelEvents& events) {
    pd::WriteU32(pd::stat::kNo, pd::stat::Current_Keypad, kThisKeypad);
    const int panel = pd::evt_panel::kNo;
    if (pd::ReadU32(panel, pd::evt_panel::Log_Ready_To_View_Event) & kKeypad8Bit) {
        HandleLiveEvent(events);
    } else if (pd::TestBit(panel, pd::evt_panel::Remote_Config_Enable_Event,
                           pd::evt_panel::Remote_Config_Enable_Event_Bit)) {
        events.push_back({PANEL_EVENT_CONFIG_ENABLED, {}, 0});
        pd::WriteU32(pd::kstat::kNo, Keypad8ModeOffset(), kConfigurationMode);
        EndConfigAnswerWait();
    } else if (pd::TestBit(panel, pd::evt_panel::Remote_Config_Reject_Event,
                           pd::evt_panel::Remote_Config_Reject_Event_Bit)) {
        events.push_back({PANEL_EVENT_CONFIG_REJECTED, {}, 0});
        EndConfigAnswerWait();
    } else if (pd::ReadU32(panel, pd::evt_panel::Full_Panel_Info_Ready_Event) & kKeypad8Bit) {
        // Only a record that came whole is the answer; a lost part leaves the request unanswered.
        if (PanelInfoRecordWhole())
            Link().infoAnswer.store(kPanelInfoRecordOffset);
    }
}

void ApplyValue(const ParsedFrame& frame) {
    const int s = frame.structure;
    const uint32_t value = FrameValue(frame);
    if (frame.count == 1) {
        pd::WriteU8(s, frame.offset, static_cast<uint8_t>(value));
        return;
    }
    if (frame.count == 2) {
        pd::WriteU16(s, frame.offset, static_cast<uint16_t>(value));
        return;
    }
    if (s == pd::bus_bstat::kNo && frame.offset == pd::bus_bstat::System_Code_Attempts_Alarm &&
        (value & (1u << pd::bus_bstat::System_Code_Attempts_Alarm_Bit)) == 0)
        pd::WriteU32(pd::kstat::kNo, kCodeAttemptsWord, 0);
    pd::WriteU32(s, frame.offset, value);
    // The answer is stored before the flag that tells the waiting caller to read it.
    namespace st = pd::stat;
    if (s == st::kNo &&
        (frame.offset == st::Battery_Voltage_Answer || frame.offset == st::RF_Module_Version_Answer))
        Link().infoAnswer.store(frame.offset);
}

void ApplyFullConfiguration(const ParsedFrame& frame) {
    const uint32_t calculated = pd::CalcCrc32(frame.data, pd::kCfgCrcCoveredBytes);
    const uint32_t received = pd::Load32(frame.data + pd::cfg::crc);
    if (calculated != received) {
        SetLinkError(LINK_ERROR_CONFIG_CRC, 0, calculated, received);
        return;
    }
    std::memcpy(pd::CFG, frame.data, pd::kCfgSize);
    pd::CurrentCfg = pd::CFG;
    // The states that follow this configuration are its own: they raise CFG_Received_Event.
    Link().statesReceived.store(false);
    Link().configReceived.store(true);
}

void ApplyStructureBlock(const ParsedFrame& frame) {
    const int s = frame.structure;
    if (s == pd::kCFG && (frame.offset == pd::cfg::system_date ||
                          frame.offset == pd::cfg::installer_code))
        return;
    if (s == pd::kCFG && frame.count == pd::kCfgSize) {
        ApplyFullConfiguration(frame);
        return;
    }
    std::memcpy(pd::StructBuffer(s) + frame.offset, frame.data, frame.count);
    NoteDeviceListBlock(s, frame.offset, frame.count);
    namespace st = pd::stat;
    if (s == st::kNo &&
        (frame.offset == st::Ethernet_Info_Answer || frame.offset == st::GSM_Info_Answer))
        Link().infoAnswer.store(frame.offset);
    const bool wholeStates =
        s == pd::kBUS_BSTAT && frame.offset == 0 && frame.count == pd::kBusBstatSize;
    if (wholeStates)
        NoteStatesArrived();
    // Once per configuration: the states sent again on keypad 8's request (staterefresh.h)
    // restart nothing of the keypad, such as its keep-alive countdown.
    if (Link().configReceived.load() && !Link().statesReceived.load() && wholeStates) {
        pd::RaiseEvent(pd::evt_system::kNo, pd::evt_system::CFG_Received_Event,
                       pd::evt_system::CFG_Received_Event_Bit);
        Link().statesReceived.store(true);
    }
}

// Steps 1 to 7 of a frame's application; false when the frame ends there.
bool ApplyToMirror(const ParsedFrame& frame, PendingPanelEvents& events) {
    const int s = frame.structure;
    const uint16_t n = frame.count;
    if (s == kMsgLogIn) {
        Link().writeAcknowledged.store(true);
        return true;
    }
    const bool panel = IsPanelStructure(s);
    if (n == kCountSetBits || n == kCountResetBits) {
        if (panel && pd::StructRangeValid(s, frame.offset, 4)) {
            const uint32_t mask = FrameValue(frame);
            if (n == kCountSetBits) {
                pd::SetBits(s, frame.offset, mask);
                CheckPanelEvents(events);
            } else {
                pd::ClearBits(s, frame.offset, mask);
            }
        }
        return true;
    }
    if (n == 1 || n == 2 || (n == 4 && s != kMsgPicture)) {
        if (panel && pd::StructRangeValid(s, frame.offset, n)) {
            ApplyValue(frame);
            NotePanelInfoRecordWrite(s, frame.offset, n);
        }
        return true;
    }
    if (s == kMsgPicture)
        return HandlePicturePart(frame.offset, frame.data, frame.dataLength, events);
    if (s == kMsgEventLog)
        HandleEventLogPart(frame.offset, frame.data, frame.dataLength, events);
    else if (panel && pd::StructRangeValid(s, frame.offset, n)) {
        ApplyStructureBlock(frame);
        NotePanelInfoRecordWrite(s, frame.offset, n);
    }
    return true;
}

// The panel's answer (an ACK or a NAK) while a caller waits for it: stores the answer and ends
// the wait. The panel's other frames are no answer: an event that comes meanwhile is applied.
bool EndsWait(const ParsedFrame& frame) {
    if (frame.kind == FrameKind::kData || Link().answerState.load() != kAnswerWaiting)
        return false;
    // The value is stored before the answer that tells the caller to read it.
    Link().nakValue.store(frame.nakValue);
    int32_t expected = kAnswerWaiting;
    if (!Link().answerState.compare_exchange_strong(expected, frame.answerCode))
        return false;
    // Only a refusal is an error; an acknowledgement is the answer hoped for.
    if (frame.kind == FrameKind::kNak)
        Trace("HalvoranLink: connection error #%d!\n", int(frame.answerCode));
    return true;
}

}  // namespace

void ApplyFrame(const ParsedFrame& frame, PendingPanelEvents& events) {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (!ApplyToMirror(frame, events))
        return;
    SetLastMessage(DescribeFrame(frame));
    pd::RaiseEvent(pd::evt_system::kNo, pd::evt_system::Display_Refresh_Event,
                   pd::evt_system::Display_Refresh_Event_Bit);
    pd::MarkEventWritten(frame.structure);
    RunStateUpdate();
    events.push_back({PANEL_EVENT_STATE_CHANGED, {}, 0});
}

void HandleParsedFrame(const ParsedFrame& frame) {
    PendingPanelEvents events;
    {
        // Under the model lock a closed connection's thread is told apart for certain: it
        // ends no caller's wait and applies nothing.
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        if (!ReceiveThreadCurrent() || EndsWait(frame))
            return;
        const int32_t answer = Link().answerState.load();
        if ((answer != 0 && answer != kAnswerWaiting) || frame.kind != FrameKind::kData)
            return;
        Trace("HalvoranLink: Message received: size=%d, strn=%d\n", int(frame.count),
              int(frame.structure));
        ApplyFrame(frame, events);
    }
    if (frame.structure == kMsgEventLog)
        PauseAfterEventLogPart(frame.dataLength);
    DeliverPanelEvents(events);
}

void DeliverPanelEvents(const PendingPanelEvents& events) {
    for (const PendingPanelEvent& event : events) {
        // A callback that held the thread past the close of its connection: the rest of the
        // frame's events belong to a panel that is gone.
        if (!ReceiveThreadCurrent())
            return;
        const char* text = event.text.empty() ? nullptr : event.text.c_str();
        if (event.textAsNumber != 0)
            text = reinterpret_cast<const char*>(event.textAsNumber);
        // A log asked for again once this one had come: its lines give way to the new log's.
        if (event.type == PANEL_EVENT_LOG_RECORD)
            ReportEventLogLine(event.logRequest, text, event.value);
        else
            NotifyPanelEvent(event.type, text, event.value);
    }
}

}  // namespace halvoranlink
