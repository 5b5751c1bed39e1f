#include "halvoranlink/partwait.h"

#include "halvoranlink/messagepump.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/trace.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTries = 3;
// A broken frame is often followed by more bytes that do not parse (the rest of a frame whose
// length byte broke): the part is asked for again once no drop came for this long, so that one
// fault costs one try.
constexpr auto kSettle = std::chrono::milliseconds(250);

}  // namespace

PartWait WaitForPart(std::chrono::milliseconds wait, uint64_t dropsAtAsk,
                     const std::function<PartState(bool dropped)>& state,
                     const std::function<bool()>& askAgain) {
    const auto tryWait = wait / kTries;
    Clock::time_point askedAt = Clock::now();
    int tries = 1;
    PartWait outcome = PartWait::kFailed;
    WaitWithPump(wait, [&] {
        // On the last try a drop asks for nothing more: what comes is taken as it is.
        const bool dropped = tries < kTries && DroppedFrames() != dropsAtAsk;
        const PartState now = state(dropped);
        if (now == PartState::kCame || now == PartState::kOver) {
            outcome = now == PartState::kCame ? PartWait::kCame : PartWait::kOver;
            return true;
        }
        const Clock::time_point time = Clock::now();
        const bool broken =
            now == PartState::kRefused || (dropped && time - LastDropTime() >= kSettle);
        const bool lost = time - askedAt >= tryWait;
        if (!broken && !lost)
            return false;
        if (tries == kTries)
            return now == PartState::kRefused;  // else the last try may still come in time
        ++tries;
        Trace("HalvoranLink: part %s, asking again (try %d)\n", broken ? "broken" : "lost", tries);
        dropsAtAsk = DroppedFrames();
        askedAt = time;
        return !askAgain();
    });
    return outcome;
}

}  // namespace halvoranlink
