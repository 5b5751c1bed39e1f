#pragma once
// The panel answers a command with the state it changed (its echo), and a line can lose that
// frame whole: nothing is dropped, so nothing asks for the states again, and the mirror keeps
// the old state, which the next command then trusts. Each command therefore notes the state
// bits it means to change; when they have not changed a second later, the states are asked
// for again (the refresh of staterefresh.h, within its once-a-second limit). A command whose
// echo came asks for nothing more.

#include <cstdint>
#include <initializer_list>

namespace halvoranlink {

// Bits of a BUS_BSTAT word that a command means to change; a zero mask awaits nothing.
struct EchoBits {
    uint32_t offset;
    uint32_t mask;
};

// Sends a command's set-bits request (SendSetBitsRequest) and, once it went out, awaits the
// echo of the bits as the mirror holds them now. The model lock is held across both, so that
// no echo can be applied in between.
void SendAwaitingEcho(uint8_t structure, uint16_t offset, uint32_t mask,
                      std::initializer_list<EchoBits> echo);
// Called by the 100 ms timer: an echo awaited for a second whose bits have not changed asks
// for the states again; one whose bits changed is awaited no more.
void CheckCommandEchoes();
// A new connection awaits no echo of an earlier one.
void ForgetCommandEchoes();

}  // namespace halvoranlink
