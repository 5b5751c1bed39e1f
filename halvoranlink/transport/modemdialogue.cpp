#include "halvoranlink/transport/modemdialogue.h"

#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/modemtext.h"

namespace halvoranlink {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kResponseStep{100};
constexpr milliseconds kShortResponse{200};
constexpr milliseconds kLongResponse{1000};
// Fixed waits, scaled for tests.
constexpr milliseconds kDefeatCallWait{12000};
constexpr milliseconds kEscapePause{1000};
constexpr milliseconds kDefeatRedialPause{10000};
constexpr milliseconds kCallTimeout{60000};
constexpr int kEscapes = 3;

std::string TakeWithin(ModemChannel& modem, milliseconds timeout) {
    for (milliseconds waited{0}; waited < timeout; waited += kResponseStep) {
        modem.Wait(kResponseStep);
        if (std::optional<std::string> response = modem.TakeResponse())
            return *response;
    }
    return {};
}

std::string Ask(ModemChannel& modem, const std::string& command, milliseconds timeout) {
    modem.Command(command);
    return WaitModemResponse(modem, timeout);
}

// The defeat's first call: dial, let it ring, escape if it connected, hang up.
bool CallAndHangUp(ModemChannel& modem, const std::string& number) {
    modem.Command("ATDT" + number + "\r");
    modem.Wait(LinkWait(kDefeatCallWait));
    if (BeginsWith(WaitModemResponse(modem, kShortResponse), "CONNECT")) {
        for (int i = 0; i < kEscapes; ++i) {
            modem.Command("+");
            modem.Wait(LinkWait(kEscapePause));
        }
    }
    const std::string hangUp = Ask(modem, "ATH\r", kShortResponse);
    if (!BeginsWith(hangUp, "OK") && !BeginsWith(hangUp, "NO CARRIER"))
        return false;
    modem.Wait(LinkWait(kDefeatRedialPause));
    return true;
}

}  // namespace

std::string WaitModemResponse(ModemChannel& modem, milliseconds timeout) {
    for (;;) {
        std::string response = WithoutLineEnds(TakeWithin(modem, timeout));
        if (!modem.CommandMode() || !BeginsWith(response, "RING"))
            return response;
        modem.Command("ATA\r");
        timeout = kShortResponse;
    }
}

DialFailure RunDialSteps(ModemChannel& modem, const std::string& number, bool defeat) {
    if (WithoutAll(Ask(modem, "AT\r", kShortResponse), "AT") != "OK")
        return DialFailure::kModemSilent;
    if (WithoutAll(Ask(modem, "ATE0\r", kShortResponse), "ATE0") != "OK")
        return DialFailure::kModemSilent;
    if (!BeginsWith(Ask(modem, "AT+MS=v32B\r", kLongResponse), "OK"))
        return DialFailure::kNoModulation;
    Ask(modem, "ATH\r", kLongResponse);
    if (defeat && !CallAndHangUp(modem, number))
        return DialFailure::kDefeatNotHungUp;
    if (!BeginsWith(Ask(modem, "ATDT" + number + "\r", LinkWait(kCallTimeout)), "CONNECT"))
        return DialFailure::kNoConnect;
    return DialFailure::kNone;
}

}  // namespace halvoranlink
