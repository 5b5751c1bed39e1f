#pragma once
// The AT dialogue that brings a Hayes modem into a known state and calls the panel, and the
// wait for one response. It runs over a small channel, so that it can be driven by tests and
// fuzzing without a port.

#include <chrono>
#include <optional>
#include <string>

namespace halvoranlink {

// What the dialogue needs of the modem.
class ModemChannel {
public:
    virtual ~ModemChannel() = default;
    // Sends one command (after emptying the response text).
    virtual bool Command(const std::string& text) = 0;
    // Waits, dispatching the caller's messages; ends early once the modem is gone.
    virtual void Wait(std::chrono::milliseconds duration) = 0;
    // The whole response text once it holds a carriage return (it is emptied then).
    virtual std::optional<std::string> TakeResponse() = 0;
    // True while the modem is in command mode.
    virtual bool CommandMode() = 0;
    // True once the modem's device is gone (unplugged, its line hung up): nothing more can be
    // written to it or come from it.
    virtual bool Gone() = 0;
};

// Checks for a response every 100 ms up to timeout; a "RING" (the panel calls) is answered
// with "ATA" and the response to that (within 200 ms) is taken instead, all within timeout,
// however many RINGs come. The response without carriage returns and line feeds; empty after
// the time-out, or at once when the modem is gone.
std::string WaitModemResponse(ModemChannel& modem, std::chrono::milliseconds timeout);

enum class DialFailure {
    kNone,
    kModemSilent,      // no "OK" to "AT" or "ATE0": 89
    kNoModulation,     // no "OK" to "AT+MS=v32B": 90
    kDefeatNotHungUp,  // the defeat's first call did not hang up: 201
    kNoConnect,        // no "CONNECT" to the call: 91
    kLinkLost,         // the modem went away during the dialogue: 208
};

// The dialogue from "AT" to the call's "CONNECT" (with the answering-machine defeat: call,
// hang up, call again). number must be dialable. Once the modem is gone nothing more is sent
// and the dialogue ends with kLinkLost.
DialFailure RunDialSteps(ModemChannel& modem, const std::string& number, bool defeat);

}  // namespace halvoranlink
