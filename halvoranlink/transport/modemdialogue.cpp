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

// Checks for a response every 100 ms for up to limit, while the step has time left; each check
// takes its 100 ms off left.
std::string TakeWithin(ModemChannel& modem, milliseconds limit, milliseconds& left) {
    for (milliseconds waited{0}; waited < limit && left > milliseconds(0) && !modem.Gone();
         waited += kResponseStep) {
        modem.Wait(kResponseStep);
        left -= kResponseStep;
        if (std::optional<std::string> response = modem.TakeResponse())
            return *response;
    }
    return {};
}

// Nothing is written to a modem that is gone.
void Send(ModemChannel& modem, const std::string& command) {
    if (!modem.Gone())
        modem.Command(command);
}

std::string Ask(ModemChannel& modem, const std::string& command, milliseconds timeout) {
    Send(modem, command);
    return WaitModemResponse(modem, timeout);
}

// The defeat's first call: dial, let it ring, escape if it connected, hang up.
bool CallAndHangUp(ModemChannel& modem, const std::string& number) {
    Send(modem, "ATDT" + number + "\r");
    modem.Wait(LinkWait(kDefeatCallWait));
    if (BeginsWith(WaitModemResponse(modem, kShortResponse), "CONNECT")) {
        for (int i = 0; i < kEscapes; ++i) {
            Send(modem, "+");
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
    // The step's whole wait: the answers to its RINGs come out of it too, so that a modem that
    // rings for ever cannot hold the step beyond it.
    milliseconds left = timeout;
    std::string response = WithoutLineEnds(TakeWithin(modem, timeout, left));
    while (modem.CommandMode() && BeginsWith(response, "RING")) {
        if (left <= milliseconds(0))
            return {};
        Send(modem, "ATA\r");
        response = WithoutLineEnds(TakeWithin(modem, kShortResponse, left));
    }
    return response;
}

DialFailure RunDialSteps(ModemChannel& modem, const std::string& number, bool defeat) {
    // A step left unanswered because the modem went away fails as the loss it is.
    const auto failed = [&modem](DialFailure failure) {
        return modem.Gone() ? DialFailure::kLinkLost : failure;
    };
    if (WithoutAll(Ask(modem, "AT\r", kShortResponse), "AT") != "OK")
        return failed(DialFailure::kModemSilent);
    if (WithoutAll(Ask(modem, "ATE0\r", kShortResponse), "ATE0") != "OK")
        return failed(DialFailure::kModemSilent);
    if (!BeginsWith(Ask(modem, "AT+MS=v32B\r", kLongResponse), "OK"))
        return failed(DialFailure::kNoModulation);
    Ask(modem, "ATH\r", kLongResponse);
    if (defeat && !CallAndHangUp(modem, number))
        return failed(DialFailure::kDefeatNotHungUp);
    if (!BeginsWith(Ask(modem, "ATDT" + number + "\r", LinkWait(kCallTimeout)), "CONNECT"))
        return failed(DialFailure::kNoConnect);
    return DialFailure::kNone;
}

}  // namespace halvoranlink
