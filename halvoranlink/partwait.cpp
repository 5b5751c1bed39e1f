#include "halvoranlink/partwait.h"

#include <algorithm>

#include "halvoranlink/messagepump.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/trace.h"

namespace halvoranlink {

namespace {

using Clock = std::chrono::steady_clock;

// A part that neither came nor broke within this share of the wait was lost on the way.
constexpr int kLostShare = 3;
// A frame dropped for a wrong sum ended where its length said, so a part that came so broken
// is asked for again at once. Other drops (a broken start or length byte) are often followed
// by more bytes that do not parse, the rest of the frame: the part is asked for again once no
// drop came for this long, so that one fault costs one try.
constexpr auto kSettle = std::chrono::milliseconds(250);

// The tries of one part.
struct Tries {
    Clock::time_point deadline;
    Clock::duration lostAfter;
    Clock::time_point askedAt;
    uint64_t dropsAtAsk;
    // The longest a try took to come broken: what an answer needs at least (0: none broke).
    Clock::duration answerTime{0};
    bool refused = false;  // a try came refused

    // Whether the wait leaves room for the answer to another try.
    bool Room(Clock::time_point now) const { return deadline - now >= answerTime; }
    // A part that was lost says nothing of its answer's time: another try is asked for only
    // while the wait leaves it half the time the last one had, so that one asked for in the
    // wait's last moments cannot be taken for an answer to an earlier one.
    bool RoomAfterLoss(Clock::time_point now) const { return deadline - now >= lostAfter / 2; }
    bool Dropped() const { return DroppedFrames() != dropsAtAsk; }
    // Whether no more bytes of the dropped frames can follow.
    static bool Settled(Clock::time_point now) {
        return LastDropWhole() || now - LastDropTime() >= kSettle;
    }
    bool Lost(Clock::time_point now) const { return now - askedAt >= lostAfter; }
    // Notes a new ask at now; broken: the last try came broken (dropped or refused).
    void Asked(Clock::time_point now, bool broken) {
        if (broken)
            answerTime = std::max(answerTime, now - askedAt);
        dropsAtAsk = DroppedFrames();
        askedAt = now;
    }
};

}  // namespace

PartWait WaitForPart(std::chrono::milliseconds wait, uint64_t dropsAtAsk,
                     const std::function<PartState(bool dropped)>& state,
                     const std::function<bool()>& askAgain) {
    const Clock::time_point start = Clock::now();
    Tries tries{start + wait, wait / kLostShare, start, dropsAtAsk};
    PartWait outcome = PartWait::kFailed;
    WaitWithPump(wait, [&] {
        const Clock::time_point time = Clock::now();
        const bool room = tries.Room(time);
        // Without room a drop asks for nothing more: what comes is taken as it is.
        const bool dropped = room && tries.Dropped();
        const PartState now = state(dropped);
        if (now == PartState::kCame || now == PartState::kOver) {
            outcome = now == PartState::kCame ? PartWait::kCame : PartWait::kOver;
            return true;
        }
        const bool refused = now == PartState::kRefused;
        if (refused && (tries.refused || !room))
            return true;
        const bool broken = refused || (dropped && Tries::Settled(time));
        if (!broken && !(tries.RoomAfterLoss(time) && tries.Lost(time)))
            return false;  // a try that is still due may come in time
        tries.refused = tries.refused || refused;
        Trace("HalvoranLink: part %s, asking again\n", broken ? "broken" : "lost");
        tries.Asked(time, broken);
        return !askAgain();
    });
    return outcome;
}

}  // namespace halvoranlink
