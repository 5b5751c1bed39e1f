#include "halvoranlink/linksilence.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "halvoranlink/receivethread.h"

namespace halvoranlink {

namespace {

using std::chrono::milliseconds;

// Keypad 8 reports itself alive every 15 s; three such periods without a byte are a loss.
constexpr milliseconds kKeepAlivePeriod(15000);
constexpr int kSilentPeriods = 3;
constexpr int64_t kNothingDue = INT64_MIN;

std::atomic<int64_t> limitMs{(kKeepAlivePeriod * kSilentPeriods).count()};
// Steady-clock ticks: when the panel was last heard, and since when an answer is due.
std::atomic<int64_t> heardAt{0};
std::atomic<int64_t> dueSince{kNothingDue};

int64_t Ticks(SilenceClock::time_point t) { return t.time_since_epoch().count(); }

SilenceClock::time_point FromTicks(int64_t ticks) {
    return SilenceClock::time_point(SilenceClock::duration(ticks));
}

milliseconds Limit() { return milliseconds(limitMs.load()); }

// When the silence runs out for an answer due since due: nothing heard for the limit, and the
// answer given one keep-alive period.
SilenceClock::time_point RunsOutAt(int64_t due) {
    return std::max(FromTicks(heardAt.load()) + Limit(), FromTicks(due) + Limit() / kSilentPeriods);
}

}  // namespace

void StartLinkSilence(SilenceClock::time_point now) {
    heardAt.store(Ticks(now));
    dueSince.store(kNothingDue);
}

void NoteLinkWrite(SilenceClock::time_point now) {
    int64_t expected = kNothingDue;
    dueSince.compare_exchange_strong(expected, Ticks(now));
}

void NoteLinkHeard(SilenceClock::time_point now) {
    heardAt.store(Ticks(now));
    dueSince.store(kNothingDue);
}

void ForgetDueAnswer() { dueSince.store(kNothingDue); }

SilenceClock::time_point NextSilenceCheck(SilenceClock::time_point now) {
    const int64_t due = dueSince.load();
    if (due != kNothingDue)
        return RunsOutAt(due);
    // Whatever is written from now on runs out no earlier than this.
    return std::max(FromTicks(heardAt.load()) + Limit(), now + Limit() / kSilentPeriods);
}

bool SilenceRanOut(SilenceClock::time_point now) {
    const int64_t due = dueSince.load();
    return due != kNothingDue && now >= RunsOutAt(due);
}

std::string SilenceCause(SilenceClock::time_point now) {
    using std::chrono::seconds;
    const seconds silent = std::chrono::duration_cast<seconds>(now - FromTicks(heardAt.load()));
    return "nothing received for " + std::to_string(silent.count()) + " s";
}

void SetLinkSilenceLimit(milliseconds limit) {
    limitMs.store(limit.count());
    WakeReceiveThread();  // it may sleep until a time the old limit gave
}

}  // namespace halvoranlink
