#include "halvoranlink/commands/commandecho.h"

#include <algorithm>
#include <chrono>
#include <mutex>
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

constexpr auto kEchoWait = std::chrono::seconds(1);

struct AwaitedBits {
    EchoBits bits;
    uint32_t before;  // the bits as the command found them
};

struct AwaitedEcho {
    Clock::time_point due;
    std::vector<AwaitedBits> words;
};

struct EchoState {
    std::mutex lock;  // guards awaited; taken after the model lock
    std::vector<AwaitedEcho> awaited;
};

// Built on first use and kept until the library's unload has stopped the threads.
EchoState& State() {
    static EchoState& state = LibraryObject<EchoState>();
    return state;
}

// With the model lock held.
uint32_t MirrorBits(const EchoBits& bits) {
    return pd::ReadU32(pd::kBUS_BSTAT, bits.offset) & bits.mask;
}

bool EchoCame(const AwaitedEcho& echo) {
    return std::any_of(echo.words.begin(), echo.words.end(),
                       [](const AwaitedBits& w) { return MirrorBits(w.bits) != w.before; });
}

}  // namespace

void SendAwaitingEcho(uint8_t structure, uint16_t offset, uint32_t mask,
                      std::initializer_list<EchoBits> echo) {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (!SendSetBitsRequest(structure, offset, mask))
        return;
    AwaitedEcho awaited{Clock::now() + kEchoWait, {}};
    for (const EchoBits& bits : echo)
        if (bits.mask != 0)
            awaited.words.push_back({bits, MirrorBits(bits)});
    if (awaited.words.empty())
        return;  // nothing the panel could change
    EchoState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.awaited.push_back(std::move(awaited));
}

void CheckCommandEchoes() {
    EchoState& state = State();
    bool lost = false;
    {
        const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        std::lock_guard<std::mutex> guard(state.lock);
        const Clock::time_point now = Clock::now();
        std::erase_if(state.awaited, [&](const AwaitedEcho& echo) {
            if (EchoCame(echo))
                return true;
            if (now < echo.due)
                return false;
            lost = true;
            return true;
        });
    }
    if (!lost)
        return;
    Trace("HalvoranLink: a command's state did not change within a second\n");
    WantStatesRefresh();
}

void ForgetCommandEchoes() {
    EchoState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.awaited.clear();
}

}  // namespace halvoranlink
