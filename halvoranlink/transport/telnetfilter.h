#pragma once
// The telnet side of a relay reached on TCP port 23: telnet commands are taken out of each
// received block and answered; the data between them stays in order. A pure function of the
// block and what the previous block left over, so it can be tested and fuzzed alone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvoranlink {

inline constexpr uint8_t kTelnetIac = 0xFF;
inline constexpr uint8_t kTelnetSe = 0xF0;
inline constexpr uint8_t kTelnetSb = 250;
inline constexpr uint8_t kTelnetWill = 251;
inline constexpr uint8_t kTelnetWont = 252;
inline constexpr uint8_t kTelnetDo = 253;
inline constexpr uint8_t kTelnetDont = 254;
// A subnegotiation longer than this is dropped unanswered.
inline constexpr size_t kTelnetSbLimit = 512;

// What one block leaves for the next: a command cut at the block's end.
struct TelnetCarry {
    std::vector<uint8_t> partial;
    bool skippingSubnegotiation = false;  // inside an over-long SB, until its SE
};

struct TelnetOutput {
    std::vector<uint8_t> data;                          // the block without its commands
    std::vector<uint8_t> reply;                         // every answer of the block, for one send
    std::vector<std::vector<uint8_t>> subnegotiations;  // IAC SB ... SE as received
};

TelnetOutput FilterTelnet(TelnetCarry& carry, const uint8_t* bytes, size_t size);

// The answer to one command (IAC, a verb and an option; or a whole SB); empty when it has none.
std::vector<uint8_t> TelnetAnswer(const std::vector<uint8_t>& command);

}  // namespace halvoranlink
