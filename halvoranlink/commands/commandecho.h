#pragma once
// The panel answers a command with the states it changed (its echo), one frame per word, and a
// line can lose any of those frames whole: nothing is dropped, so nothing asks for the states
// again, and the mirror keeps the old state, which the next command then trusts. Each command
// therefore notes, for every word it changes, the value that word should hold once the panel
// carried it out; a word that does not hold it a second after the panel's frame for it was due
// has the states asked for again (the refresh of staterefresh.h, within its once-a-second
// limit). An arm takes two steps: arming at once, armed at the end of the area's exit delay.

#include <chrono>
#include <cstdint>
#include <vector>

namespace halvoranlink {

// A BUS_BSTAT word that a command changes: the bits it changes (a zero mask awaits nothing),
// the value they should hold once the panel carried it out and, for a change in two steps, the
// value they hold on the way and how long that lasts.
struct EchoWord {
    uint32_t offset;
    uint32_t mask;
    uint32_t value;
    uint32_t step;                          // value when the change takes one step
    std::chrono::milliseconds stepTime{0};  // the exit delay of an arm
};

// A word whose bits change to value in one step.
inline EchoWord EchoOf(uint32_t offset, uint32_t mask, uint32_t value) {
    return {offset, mask, value & mask, value & mask};
}

// Sends a command's set-bits request (SendSetBitsRequest) and, once it went out, awaits the
// echo of each word. The model lock is held across both, so that no echo can be applied in
// between.
void SendAwaitingEcho(uint8_t structure, uint16_t offset, uint32_t mask,
                      const std::vector<EchoWord>& echo);
// Called by the 100 ms timer: a word not right in time asks for the states once; the states
// that came after it decide (a word still on its way is awaited on). A word that came right is
// awaited no more.
void CheckCommandEchoes();
// A new connection awaits no echo of an earlier one.
void ForgetCommandEchoes();

}  // namespace halvoranlink
