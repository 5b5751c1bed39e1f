// The library's life: at unload a connected panel is disconnected, and only then are the
// objects that the disconnection uses destroyed.

#include "halvoranlink/libraryobject.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkstate.h"

namespace halvoranlink {

namespace {

struct KeptObject {
    void* object;
    void (*destroy)(void*);
};

// Plain data, so it is there from the start and never destroyed itself. An object beyond
// the last slot is simply never destroyed.
constexpr size_t kKeptSlots = 64;
KeptObject kept[kKeptSlots];
std::atomic<size_t> keptCount{0};
std::atomic<int> threadsRunning{0};

class HalvoranLinkLibrary {
public:
    ~HalvoranLinkLibrary() {
        if (Link().connected.load())
            DisconnectCP();
        if (threadsRunning.load() != 0)
            return;
        const size_t count = std::min(keptCount.load(), kKeptSlots);
        for (size_t i = count; i-- > 0;) kept[i].destroy(kept[i].object);
    }
};

const HalvoranLinkLibrary theLibrary;

}  // namespace

void LibraryThreadStarted() {
    threadsRunning.fetch_add(1);
}

void LibraryThreadEnded() {
    threadsRunning.fetch_sub(1);
}

void KeepUntilUnload(void* object, void (*destroy)(void*)) {
    const size_t slot = keptCount.fetch_add(1);
    if (slot < kKeptSlots)
        kept[slot] = {object, destroy};
}

}  // namespace halvoranlink
