#include "halvoranlink/commands/commandecho.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/staterefresh.h"
#include "halvoranlink/trace.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
using Clock = std::chrono::steady_clock;

// How long after it is due the panel's frame for a word may take to come.
constexpr auto kEchoWait = std::chrono::seconds(1);

struct AwaitedWord {
    EchoWord word;
    Clock::time_point stepDue;   // the panel's first frame for the word was due by then
    Clock::time_point finalDue;  // and its last one by then
    // The states' count (StatesArrived) when they were asked for; none while not asked.
    std::optional<uint64_t> askedAt;
};

struct EchoState {
    std::mutex lock;  // guards awaited; taken after the model lock
    std::vector<AwaitedWord> awaited;
};

// Built on first use and kept until the library's unload has stopped the threads.
EchoState& State() {
    static EchoState& state = LibraryObject<EchoState>();
    return state;
}

// With the model lock held.
uint32_t MirrorBits(const EchoWord& word) {
    return pd::ReadU32(pd::kBUS_BSTAT, word.offset) & word.mask;
}

enum class Verdict {
    kAwait,  // not decided yet
    kDone,   // the word holds its value, or the states that came after it was due decide
    kAsk,    // the word is late: the states are to be asked for
};

// With the model lock held.
Verdict Judge(AwaitedWord& awaited, Clock::time_point now) {
    const EchoWord& word = awaited.word;
    const uint32_t bits = MirrorBits(word);
    if (bits == word.value)
        return Verdict::kDone;
    if (awaited.askedAt) {
        if (StatesArrived() == *awaited.askedAt)
            return Verdict::kAwait;  // the answer is on its way (asked for until it comes)
        // The panel's states, read once the word was due, hold what the panel did; only an
        // arm still in its exit delay is awaited on.
        if (bits != word.step || now >= awaited.finalDue)
            return Verdict::kDone;
        awaited.askedAt.reset();
        return Verdict::kAwait;
    }
    const bool late = now >= awaited.finalDue || (now >= awaited.stepDue && bits != word.step);
    if (!late)
        return Verdict::kAwait;
    awaited.askedAt = StatesArrived();
    return Verdict::kAsk;
}

}  // namespace

void SendAwaitingEcho(uint8_t structure, uint16_t offset, uint32_t mask,
                      const std::vector<EchoWord>& echo) {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (!SendSetBitsRequest(structure, offset, mask))
        return;
    const Clock::time_point now = Clock::now();
    EchoState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    for (const EchoWord& word : echo)
        if (word.mask != 0 && MirrorBits(word) != word.value)
            state.awaited.push_back({word, now + kEchoWait, now + word.stepTime + kEchoWait, {}});
}

void CheckCommandEchoes() {
    EchoState& state = State();
    bool late = false;
    {
        const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        std::lock_guard<std::mutex> guard(state.lock);
        const Clock::time_point now = Clock::now();
        std::erase_if(state.awaited, [&](AwaitedWord& awaited) {
            const Verdict verdict = Judge(awaited, now);
            late = late || verdict == Verdict::kAsk;
            return verdict == Verdict::kDone;
        });
    }
    if (!late)
        return;
    Trace("HalvoranLink: a command's state did not come in time\n");
    WantStatesRefresh();
}

void ForgetCommandEchoes() {
    EchoState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.awaited.clear();
}

}  // namespace halvoranlink
