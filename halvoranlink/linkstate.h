#pragma once
// Connection state of the library: what ConnectToCP sets up and DisconnectCP takes down, and
// the flags the receive thread raises for the exports that wait.
//
// Each member is a single value written whole by one thread and read by another, so plain
// atomics serve; none of them needs the model lock.

#include <atomic>
#include <cstdint>

#include "halvoranlink/HalvoranLink.h"

namespace halvoranlink {

// Values of the answer state besides 0 and the NAK codes 1..255.
inline constexpr int32_t kAnswerWaiting = -1;
inline constexpr int32_t kAnswerNotSent = 254;
inline constexpr int32_t kAnswerLinkLost = 0xFFFF;

struct LinkState {
    std::atomic<bool> connected{false};
    std::atomic<bool> limitedAccess{false};
    std::atomic<int> linkType{LINK_SERIAL};
    // 0: nobody waits; -1: a caller waits for the panel's answer (an ACK or a NAK; data frames
    // are applied meanwhile); after the wait: 0 (ACK), the NAK code, kAnswerNotSent or
    // kAnswerLinkLost, which stays until the next connect.
    std::atomic<int32_t> answerState{0};
    // The 32-bit value of the last NAK that ended a wait (stored before answerState).
    std::atomic<uint32_t> nakValue{0};
    // A full CFG arrived and passed its CRC.
    std::atomic<bool> configReceived{false};
    // The full BUS_BSTAT arrived after the configuration.
    std::atomic<bool> statesReceived{false};
    // Which information answer was stored last: its STAT offset (the full panel information
    // record's for that answer); 0 for none since a request cleared it. A request waits for its
    // own, so that the late answer of an earlier one cannot end its wait.
    std::atomic<uint32_t> infoAnswer{0};
    // Bytes of the panel information record written since a request cleared it, one bit each
    // (panelinforecord.h).
    std::atomic<uint64_t> infoRecordBytes{0};
    // The panel acknowledged a write (message 55).
    std::atomic<bool> writeAcknowledged{false};
    // Whole device lists that came from the panel, counted per list in the order of
    // commands/devicelistecho.h: a list's setter awaits one that comes after its write.
    std::atomic<uint32_t> deviceListsReceived[6]{};
    // When keypad 8's configuration-mode request stops waiting for the panel's answer, in
    // steady-clock ticks; 0 while no request waits (configrequestwait.h).
    std::atomic<int64_t> configRequestDeadline{0};
    // Replaced only through ReplaceEventCallback (eventcallback.h), which the calls wait for.
    std::atomic<PanelEventCallback> callback{nullptr};
};

LinkState& Link();

// True once the receive thread found the link broken (or the modem's carrier gone, or the
// panel silent): no answer can come any more, so a wait for one ends. It stays until the next
// connect.
inline bool LinkLost() { return Link().answerState.load() == kAnswerLinkLost; }

// Sets the answer state to value unless the link was lost: that mark stays until the next
// connect, whenever the receive thread set it. False when it was lost.
bool SetAnswerStateUnlessLost(int32_t value);

// True while a panel is connected; otherwise the last error becomes 199 "Communication error:
// cannot send!", what a write without a link reports.
bool RequireLink();

// Calls the event callback when one is set.
void NotifyPanelEvent(unsigned type, const char* text = nullptr, int value = 0);

}  // namespace halvoranlink
