/*
 * Puts threads to sleep on a 32-bit word through the futex call and wakes them by changing that
 * word. A sleeper reads the word first, looks at its own condition, and then hands the value it
 * read to the sleep. A raise in between has already changed the word, so the kernel returns at
 * once and no wake-up is lost.
 */
#include "halvoranlink/wakeword.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

namespace halvoranlink {

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

uint32_t* Address(const std::atomic<uint32_t>& word) {
    return reinterpret_cast<uint32_t*>(const_cast<std::atomic<uint32_t>*>(&word));
}

}  // namespace

void WakeWord::Raise() {
    // The word must change before the wake call: a thread about to sleep then finds a new value
    // instead of missing the wake.
    word_.fetch_add(1);
    syscall(SYS_futex, Address(word_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

[[gnu::hot]] void WakeWord::SleepUntil(uint32_t seen, std::chrono::steady_clock::time_point deadline) const {
    using namespace std::chrono;
    // The steady clock is CLOCK_MONOTONIC, the clock of FUTEX_WAIT_BITSET's absolute time.
    const nanoseconds since = deadline.time_since_epoch();
    // Whole seconds and the rest in nanoseconds: 2.5 s becomes {2, 500000000}.
    const timespec at{time_t(duration_cast<seconds>(since).count()),
                      long((since % seconds(1)).count())};
    const bool forever = deadline == steady_clock::time_point::max();
    syscall(SYS_futex, Address(word_), FUTEX_WAIT_BITSET_PRIVATE, seen, forever ? nullptr : &at,
            nullptr, FUTEX_BITSET_MATCH_ANY);
}

}  // namespace halvoranlink
