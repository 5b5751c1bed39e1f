#include "halvoranlink/transport/pstnlink.h"

#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/modemdialogue.h"
#include "halvoranlink/transport/modemtext.h"
#include "halvoranlink/transport/outsidetext.h"
#include "halvoranlink/transport/serialline.h"

namespace halvoranlink {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kCommandModePause{100};
constexpr milliseconds kEscapePause{1000};
constexpr milliseconds kHangUpResponse{200};
constexpr milliseconds kClosePause{1000};
constexpr int kEscapes = 3;
constexpr int kCannotSend = 3;  // text of code 199
constexpr int kUndialable = 1;  // text of code 91 with the cause

struct ModemLink {
    // Guards line: read, write and poll share it; open and close own it. Taken before textLock.
    std::shared_mutex lifetime;
    SerialLine line;
    // Guards responseText, and the change of state into and out of command mode, so that no
    // byte read in command mode lands after the text was emptied for going online.
    std::mutex textLock;
    std::string responseText;
    std::atomic<int> state{kModemClosed};
};

// Kept until the library's unload has closed the link.
ModemLink& Modem() {
    static ModemLink& link = LibraryObject<ModemLink>();
    return link;
}

void SetState(int state, bool clearText) {
    std::lock_guard<std::mutex> guard(Modem().textLock);
    if (clearText)
        Modem().responseText.clear();
    Modem().state.store(state);
}

void ClearResponseText() {
    std::lock_guard<std::mutex> guard(Modem().textLock);
    Modem().responseText.clear();
}

// The device went away (unplugged, or the far end of its line closed).
bool DeviceGone() {
    return PstnLinkAvailable() < 0;
}

// The dialogue over this library's modem.
class PortChannel : public ModemChannel {
public:
    bool Command(const std::string& text) override { return ModemCommand(text); }
    void Wait(milliseconds duration) override {
        WaitWithPump(duration, [this] { return Gone(); }, kWaitStep);
    }
    std::optional<std::string> TakeResponse() override {
        std::lock_guard<std::mutex> guard(Modem().textLock);
        return TakeWholeResponse(Modem().responseText);
    }
    bool CommandMode() override { return Modem().state.load() == kModemCommandMode; }
    // In command mode the receive thread looks for no "NO CARRIER", so a loss it reports is the
    // device gone. Its report is what ends the dial, so the program has been told of the loss
    // before ConnectToCP returns.
    bool Gone() override { return LinkLost(); }

private:
    static constexpr milliseconds kWaitStep{10};
};

// The number as an error text shows it: it may hold anything the caller passed.
std::string ShownNumber(const char* number) {
    return ShownOutsideText(number != nullptr ? number : "");
}

void SetDialError(DialFailure failure, const char* number) {
    switch (failure) {
        case DialFailure::kLinkLost:
            RepeatLinkLossError();
            break;
        case DialFailure::kModemSilent:
            SetLinkError(LINK_ERROR_MODEM_NO_ANSWER);
            break;
        case DialFailure::kNoModulation:
            SetLinkError(LINK_ERROR_MODEM_NO_MS_ANSWER);
            break;
        case DialFailure::kDefeatNotHungUp:
            SetLinkError(LINK_ERROR_MODEM_DEFEAT);
            break;
        default:
            SetLinkError(LINK_ERROR_MODEM_CANNOT_CONNECT, 0, ShownNumber(number).c_str());
            break;
    }
}

// A number that would add commands of its own to the dial: refused, with the number shown as
// it came and what a number may hold.
void SetUndialableError(const char* number) {
    SetLinkError(LINK_ERROR_MODEM_CANNOT_CONNECT, kUndialable, ShownNumber(number).c_str(),
                 UndialableCause(number).c_str());
}

// A failed dialogue ends the call without hanging up. The port itself is closed by the
// link's close, once the receive thread that polls it has stopped. A device that is gone has
// nothing to settle.
void EndFailedDial() {
    if (Modem().state.load() == kModemClosed)
        return;
    SetState(kModemClosed, true);
    if (!DeviceGone())
        PumpWait(int(LinkWait(kClosePause).count()));
}

void HangUp() {
    for (int i = 0; i < kEscapes; ++i) {
        ModemCommand("+");
        PumpWait(int(LinkWait(kEscapePause).count()));
    }
    ModemCommand("ATH\r");
    ModemResponse(int(kHangUpResponse.count()));
}

// The LinkTransport::open result; error 200 with the device and the cause when it failed.
int OpenModemPort(int port) {
    SerialLineSettings settings;
    settings.speed = B19200;
    settings.hardwareFlow = true;
    settings.raiseModemLines = true;
    std::unique_lock<std::shared_mutex> guard(Modem().lifetime);
    Modem().line.Close();
    SerialOpening opening = OpenSerialLine(port, settings);
    Modem().line = std::move(opening.line);
    SetState(kModemClosed, true);
    if (opening.result != kOpenConnected) {
        guard.unlock();
        SetLinkError(LINK_ERROR_MODEM_PORT, 1, port, opening.cause.c_str());
    }
    return opening.result;
}

// A number that cannot be dialled never opens the modem's port: nothing reaches the modem,
// and no further attempt is made.
int TransportOpen(int& port, const char* number, const char*) {
    if (!IsDialableNumber(number)) {
        SetUndialableError(number);
        return kOpenInvalid;
    }
    return OpenModemPort(port);
}

void TransportWait(int timeoutMs) {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    if (Modem().line.fd() >= 0)
        WaitForSerialInput(Modem().line.fd(), timeoutMs);
}

int TransportDescriptor() {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    return Modem().line.fd();
}

void TransportClose() {
    PstnLinkClose(true);
}

std::string TransportLossCause() {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    return Modem().line.fd() < 0 ? std::string() : SerialLineLossCause(Modem().line.fd());
}

const LinkTransport kModemTransport = {
    .name = "modem",
    .open = TransportOpen,
    .available = PstnLinkAvailable,
    .read = PstnLinkRead,
    .write = PstnLinkWrite,
    .close = TransportClose,
    .wait = TransportWait,
    .descriptor = TransportDescriptor,
    .dial = PstnLinkDial,
    .lossCause = TransportLossCause,
};

}  // namespace

bool PstnLinkOpen(int port) {
    if (port == 0)
        return false;
    return OpenModemPort(port) == kOpenConnected;
}

bool PstnLinkDial(const char* number, bool defeat) {
    if (!IsDialableNumber(number)) {
        SetUndialableError(number);
        EndFailedDial();
        return false;
    }
    ClearResponseText();
    PumpWait(int(kCommandModePause.count()));
    SetState(kModemCommandMode, false);
    PortChannel modem;
    const DialFailure failure = RunDialSteps(modem, number, defeat);
    if (failure != DialFailure::kNone) {
        SetDialError(failure, number);
        EndFailedDial();
        return false;
    }
    // The rest of the CONNECT line is dropped with the text; from now on bytes are frames.
    SetState(kModemOnline, true);
    return true;
}

int PstnLinkAvailable() {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    return Modem().line.fd() < 0 ? 0 : SerialLineAvailable(Modem().line.fd());
}

int PstnLinkRead(uint8_t* buffer, unsigned size) {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    return Modem().line.fd() < 0 ? 0 : ReadSerialLine(Modem().line.fd(), buffer, size);
}

bool PstnLinkWrite(const uint8_t* data, unsigned size) {
    bool ok;
    {
        std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
        if (Modem().line.fd() < 0 || Modem().state.load() == kModemClosed)
            return false;
        ok = WriteSerialPieces(Modem().line.fd(), data, size, false);
    }
    if (!ok)
        SetLinkError(LINK_ERROR_SEND, kCannotSend);
    return ok;
}

void PstnLinkClose(bool hangUp) {
    {
        std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
        if (Modem().line.fd() < 0)
            return;
    }
    // A call on a device that is gone ends with the device: nothing can be written to it, and
    // it has nothing to settle.
    const bool inCall = Modem().state.load() != kModemClosed && !DeviceGone();
    if (inCall && hangUp)
        HangUp();
    {
        std::unique_lock<std::shared_mutex> guard(Modem().lifetime);
        Modem().line.Close();
        SetState(kModemClosed, true);
    }
    if (inCall)
        PumpWait(int(LinkWait(kClosePause).count()));
}

void PstnLinkPurge() {
    std::shared_lock<std::shared_mutex> guard(Modem().lifetime);
    if (Modem().line.fd() >= 0)
        tcflush(Modem().line.fd(), TCIOFLUSH);
}

bool ModemCommand(const std::string& command) {
    ClearResponseText();
    return PstnLinkWrite(reinterpret_cast<const uint8_t*>(command.data()),
                         unsigned(command.size()));
}

std::string ModemResponse(int timeoutMs) {
    PortChannel modem;
    return WaitModemResponse(modem, milliseconds(timeoutMs));
}

void PumpWait(int milliseconds) {
    SleepWithPump(std::chrono::milliseconds(milliseconds));
}

int ModemState() {
    return Modem().state.load();
}

bool TakeModemText(const uint8_t* bytes, size_t size) {
    if (Modem().state.load() != kModemCommandMode)
        return false;
    std::lock_guard<std::mutex> guard(Modem().textLock);
    if (Modem().state.load() != kModemCommandMode)
        return false;
    AppendModemText(Modem().responseText, bytes, size);
    return true;
}

const LinkTransport& ModemTransport() {
    return kModemTransport;
}

}  // namespace halvoranlink
