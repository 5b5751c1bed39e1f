/*
 * Sends one block over and over until the caller's predicate holds, the link breaks, a write fails
 * or the time is up. The time for each send comes from the frame's size and the link type, while
 * one deadline, fixed before the first send, bounds them all. Between sends the pump runs, and the
 * predicate and the link state are asked there.
 */
#include "halvoranlink/confirmedsend.h"

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/trace.h"
#include "halvoranlink/transport/linkwaits.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long long kBitsPerByte = 10;  // 8N1
constexpr long long kLineBaud = 115200;
constexpr long long kModemBaud = 19200;

milliseconds AnswerTime(int linkType) {
    switch (linkType) {
        case LINK_LAN:
            return milliseconds(1000);
        case LINK_PSTN:
            return milliseconds(2000);
        default:
            return milliseconds(600);
    }
}

}  // namespace

milliseconds ConfirmedSendRound(int linkType, size_t frameBytes) {
    const long long baud = linkType == LINK_PSTN ? kModemBaud : kLineBaud;
    // Rounded up to whole milliseconds: 100 bytes at 115200 baud take 8.68 ms and count as 9,
    // which makes a round of 609 ms on a serial link.
    const long long lineMs =
        (static_cast<long long>(frameBytes) * kBitsPerByte * 1000 + baud - 1) / baud;
    return milliseconds(lineMs) + AnswerTime(linkType);
}

milliseconds ConfirmedSendWait(int linkType) {
    return LinkAnswerWait(linkType);
}

ConfirmedSendResult SendUntilConfirmed(uint8_t structure, uint16_t offset,
                                       const std::vector<uint8_t>& data,
                                       const std::function<bool()>& confirmed) {
    const int linkType = Link().linkType.load();
    const Clock::duration round = ConfirmedSendRound(linkType, data.size() + kFrameOverhead);
    const Clock::time_point deadline = Clock::now() + ConfirmedSendWait(linkType);
    const uint16_t size = uint16_t(data.size());
    // The line is this send's until it ends: no read of the states between its rounds.
    const WaitUnderWay holdsTheLine;
    ConfirmedSendResult result{ConfirmedSendOutcome::kNotConfirmed, 0};
    for (;;) {
        const Clock::time_point roundStart = Clock::now();
        if (!SendLinkFrame(structure, offset, size, data.data(), size)) {
            result.outcome = ConfirmedSendOutcome::kNotSent;
            return result;
        }
        ++result.sends;
        // Without room for a whole round after this one, the rest of the wait is this one's.
        const bool another = roundStart + 2 * round <= deadline;
        const Clock::time_point end = another ? roundStart + round : deadline;
        WaitWithPump(std::chrono::ceil<milliseconds>(end - Clock::now()),
                     [&] { return confirmed() || LinkLost(); });
        // Asked before the link's loss, so a block confirmed just before the link broke still
        // counts as confirmed.
        if (confirmed()) {
            result.outcome = ConfirmedSendOutcome::kConfirmed;
            return result;
        }
        if (LinkLost()) {
            result.outcome = ConfirmedSendOutcome::kLinkLost;
            return result;
        }
        // The outcome is still kNotConfirmed here; a disconnect ends the loop even when time for
        // another round remains.
        if (!another || WaitEndedByDisconnect())
            return result;
        Trace("HalvoranLink: structure %d at %d not confirmed, sending it again\n", int(structure),
              int(offset));
    }
}

}  // namespace halvoranlink
