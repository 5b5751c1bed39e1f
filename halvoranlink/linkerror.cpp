/*
 * Keeps the last error (a code with its text), the text of a link loss and the last message behind
 * one mutex, and makes error texts from a table of printf formats. Setters that format do so
 * before they take the lock, and getters hand out copies, so no reference to the shared texts
 * leaves the lock. The loss text is stored apart from the last error: later errors replace only
 * the latter, and the loss can be made the last error again until it is forgotten.
 */
#include "halvoranlink/linkerror.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"

namespace halvoranlink {

// Arguments go to vsnprintf as they were passed, so the letters in args are what a caller has to
// follow: LINK_ERROR_LAN variant 3 has "sdd" and takes a const char* and two ints. A std::string
// must be passed as its c_str(). The search takes the first match, so a second entry with the same
// code and variant would never be found.
const LinkErrorEntry kLinkErrorTable[] = {
    {LINK_ERROR_RELAY_REFUSED, 0, "Fail to connect to panel: (recevied %s)!", "s"},
    {LINK_ERROR_RELAY_REFUSED, 1, "Port was changed to: %s, try again...", "s"},
    {LINK_ERROR_LIMITED_ACCESS, 0,
     "Versions of panel's configuration are not suitable!\n(Error %X)\nLimited access to remote "
     "control.",
     "u"},
    {LINK_ERROR_MODEM_NO_ANSWER, 0, "Modem not answers!", ""},
    {LINK_ERROR_MODEM_NO_MS_ANSWER, 0, "No answer for <AT+MS=v90> request!", ""},
    {LINK_ERROR_MODEM_CANNOT_CONNECT, 0, "Cannot connect to unit via phone number <%s>!", "s"},
    {LINK_ERROR_MODEM_CANNOT_CONNECT, 1, "Cannot connect to unit via phone number <%s>! (%s)",
     "ss"},
    {LINK_ERROR_FIRMWARE_INVALID, 0, "Non-valid firmware file", ""},
    {LINK_ERROR_UPGRADE_WHEN_ARMED, 0, "Upgrade impossible when system in ARM or STAY!", ""},
    {LINK_ERROR_FIRMWARE_UNSUITABLE, 0, "Non-suitable firmware file", ""},
    {LINK_ERROR_PICTURE_CRC, 0, "Received picture have incorrect CRC!", ""},
    {LINK_ERROR_PICTURE_FILE, 0, "Cannot create file: %s", "s"},
    {LINK_ERROR_PICTURE_FILE, 1, "Cannot write file: %s", "s"},
    {LINK_ERROR_PICTURE_LENGTH, 0, "Received incorrect length for picture from zone %d!", "d"},
    {LINK_ERROR_PICTURE_CRC_VALUES, 0,
     "Received picture have incorrect CRC\n(calculated 0x%X, received 0x%X)!", "uu"},
    {LINK_ERROR_PICTURE_SUCCEEDED, 0, "Receiving file from zone %d SUCCEEDED!", "d"},
    {LINK_ERROR_CONFIG_CRC, 0,
     "Check-sum error in received configuration!\n(calculated 0x%0X, received 0x%0X)", "uu"},
    {LINK_ERROR_PANEL_ARMED, 0, "Cannot connect to control panel at ARM or STAY state!", ""},
    {LINK_ERROR_PANEL_PROGRAMMING, 0,
     "Cannot connect when the control panel is in Programming Mode!", ""},
    {LINK_ERROR_NO_CONFIG_OR_STATES, 0,
     "Configuration and states of control panel didn't received!", ""},
    {LINK_ERROR_UNKNOWN_UPGRADE, 0, "Unknown upgrade type", ""},
    {LINK_ERROR_CANNOT_OPEN_FILE, 0, "Cannot open file!", ""},
    {LINK_ERROR_SERIAL_OPEN, 0, "Cannot open serial port %d!", "d"},
    {LINK_ERROR_SERIAL_OPEN, 1, "Cannot open serial port %d! (%s)", "ds"},
    {LINK_ERROR_SEND, 0, "Cannot send! (winsock error %d)", "d"},
    {LINK_ERROR_SEND, 1, "Send not completed! (winsock error %d)", "d"},
    {LINK_ERROR_SEND, 2, "ERROR! (error %d)", "d"},
    {LINK_ERROR_SEND, 3, "Communication error: cannot send!", ""},
    {LINK_ERROR_MODEM_PORT, 0, "Cannot connect via modem on serial port %d!", "d"},
    {LINK_ERROR_MODEM_PORT, 1, "Cannot connect via modem on serial port %d! (%s)", "ds"},
    {LINK_ERROR_MODEM_DEFEAT, 0, "Cannot make call with defeat for auto-answering system!", ""},
    {LINK_ERROR_LAN, 0, "Invalid MAC address!", ""},
    {LINK_ERROR_LAN, 1, "Cannot create socket : Memory allocation error!", ""},
    {LINK_ERROR_LAN, 2, "Cannot create socket (winsock error %d)!", "d"},
    {LINK_ERROR_LAN, 3, "Cannot connect to %s:%d (error %d)!", "sdd"},
    {LINK_ERROR_LAN, 4, "Server %s:%d is not Halvoran Pontrel: (recevied %s)!", "sds"},
    {LINK_ERROR_HOST_INVALID, 0, "Host name is invalid or empty", ""},
    {LINK_ERROR_PORT_UNDEFINED, 0, "IP Port undefined!", ""},
    {LINK_ERROR_PASSWORD_REFUSED, 0, "The remote access password is not valid!", ""},
    {LINK_ERROR_NO_LOGIN_ANSWER, 0, "Control panel does not answer!", ""},
    {LINK_ERROR_LOGIN_REFUSED, 0, "Control panel refused the connection! (code %d)", "d"},
    {LINK_ERROR_LINK_LOST, 0, "Connection to control panel was lost!", ""},
    {LINK_ERROR_LINK_LOST, 1, "Connection to control panel was lost! (%s)", "s"},
    {LINK_ERROR_THREAD, 0, "Cannot start the receive thread!", ""},
    {LINK_ERROR_CONFIG_NOT_CONFIRMED, 0, "Control panel did not confirm the configuration!", ""},
    {LINK_ERROR_LOG_INCOMPLETE, 0, "The memory log was not received whole!", ""},
    {LINK_ERROR_LIBRARY_THREAD, 0,
     "Cannot wait for the control panel inside the event callback (a thread of the library)!",
     ""},
    {LINK_ERROR_REQUEST_BUSY, 0, "Another request is waiting for the control panel's answer!", ""},
    {LINK_ERROR_NO_ANSWER, 0, "Control panel does not answer!", ""},
    {LINK_ERROR_ALREADY_CONNECTED, 0,
     "Already connected to a control panel: disconnect first (one connection at a time)!", ""},
    {LINK_ERROR_DISCONNECTED, 0, "Disconnected while waiting for the control panel!", ""},
    {LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED, 0, "Control panel did not acknowledge part %d of %d!",
     "dd"},
    {LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED, 1, "Control panel refused part %d of %d! (code %d)",
     "ddd"},
    {LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 0,
     "Control panel did not acknowledge the check-sum of the upload!", ""},
    {LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 1,
     "Control panel refused the check-sum of the upload! (code %d)", "d"},
    {LINK_ERROR_LIST_NOT_CONFIRMED, 0, "Control panel did not confirm the list of %s!", "s"},
    {LINK_ERROR_LIST_DIFFERS, 0, "Control panel holds another list of %s than the one sent!",
     "s"},
    {LINK_ERROR_PICTURE_INCOMPLETE, 0,
     "Receiving file from zone %d FAILED: no part of it came for %d s!", "dd"},
};
// Counted here because the header declares the array without a length, which leaves sizeof
// unusable for its users.
const size_t kLinkErrorTableSize = sizeof kLinkErrorTable / sizeof kLinkErrorTable[0];

namespace {

// Guards the last error and the last message; taken last, around a copy only.
std::mutex& TextLock() {
    // Each function below calls this before State(), so the mutex is registered first and, as kept
    // objects are destroyed in reverse order, outlives the texts it guards.
    static std::mutex& lock = LibraryObject<std::mutex>();
    return lock;
}

// errorCode and errorText are written together under one lock, so they describe the same error. An
// empty lossText doubles as the mark that no loss was reported.
struct Texts {
    int errorCode = LINK_ERROR_NONE;
    std::string errorText;
    std::string lossText;  // the text the link's loss was reported with; empty for none
    std::string lastMessage;
};

// Kept until the library's unload is done: it may still set an error.
Texts& State() {
    // Takes no lock itself: the caller must hold TextLock() for as long as it uses the reference.
    static Texts& texts = LibraryObject<Texts>();
    return texts;
}

// The text of (code, variant) formatted with the arguments; empty when there is no entry.
std::string VFormattedText(int code, int variant, va_list args) {
    // A longer text is cut to 511 characters and still terminated. The empty initial value is what
    // an unknown code and variant return.
    char text[512] = "";
    if (const LinkErrorEntry* entry = FindLinkError(code, variant)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The format is known only at run time, so the compiler cannot check the arguments against
        // it; the warning about that is switched off for this call alone.
        std::vsnprintf(text, sizeof text, entry->text, args);
#pragma GCC diagnostic pop
    }
    return text;
}

// Returns the text without storing it, for SetLinkLossError, which puts the same text in two
// places.
std::string FormattedText(int code, int variant, ...) {
    va_list args;
    va_start(args, variant);
    std::string text = VFormattedText(code, variant, args);
    va_end(args);
    return text;
}

}  // namespace

// Variants must match exactly: an unknown one gives nullptr, with no fall back to variant 0.
const LinkErrorEntry* FindLinkError(int code, int variant) {
    for (const LinkErrorEntry& entry : kLinkErrorTable)
        if (entry.code == code && entry.variant == variant)
            return &entry;
    return nullptr;
}

// With LINK_ERROR_SERIAL_OPEN, variant 0 and the argument 3, the text becomes "Cannot open serial
// port 3!". A pair without an entry still sets the code, with an empty text.
void SetLinkError(int code, int variant, ...) {
    va_list args;
    va_start(args, variant);
    std::string text = VFormattedText(code, variant, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(TextLock());
    State().errorCode = code;
    State().errorText = std::move(text);
}

// No formatting takes place, so a percent sign in a system's message does no harm.
void SetLinkErrorText(int code, const std::string& text) {
    std::lock_guard<std::mutex> guard(TextLock());
    State().errorCode = code;
    State().errorText = text;
}

// The loss text and the last message stay, so RepeatLinkLossError can still bring the loss back
// afterwards.
void ClearLinkError() {
    std::lock_guard<std::mutex> guard(TextLock());
    State().errorCode = LINK_ERROR_NONE;
    State().errorText.clear();
}

void SetLinkLossError(const std::string& cause) {
    // The cause "nothing received for 45 s" gives "Connection to control panel was lost! (nothing
    // received for 45 s)". Both variants contain fixed words, so the text is never empty and
    // LinkLossReported can rely on that.
    const std::string text = cause.empty() ? FormattedText(LINK_ERROR_LINK_LOST, 0)
                                           : FormattedText(LINK_ERROR_LINK_LOST, 1, cause.c_str());
    std::lock_guard<std::mutex> guard(TextLock());
    State().errorCode = LINK_ERROR_LINK_LOST;
    State().errorText = text;
    State().lossText = text;
}

void RepeatLinkLossError() {
    std::lock_guard<std::mutex> guard(TextLock());
    State().errorCode = LINK_ERROR_LINK_LOST;
    // The result of the search is used unchecked, so variant 0 of this code must stay in the
    // table. Its text has no placeholder and can be shown without formatting.
    State().errorText =
        State().lossText.empty() ? FindLinkError(LINK_ERROR_LINK_LOST)->text : State().lossText;
}

// The last error is left as it is, even if it is still the loss.
void ForgetLinkLoss() {
    std::lock_guard<std::mutex> guard(TextLock());
    State().lossText.clear();
}

bool LinkLossReported() {
    std::lock_guard<std::mutex> guard(TextLock());
    return !State().lossText.empty();
}

int LastLinkError() {
    std::lock_guard<std::mutex> guard(TextLock());
    return State().errorCode;
}

// The code is returned even when buffer is null or size is 0, so a caller can ask for the code
// alone.
int CopyLastLinkError(char* buffer, int size) {
    std::lock_guard<std::mutex> guard(TextLock());
    CopyTextOut(State().errorText, buffer, size);
    return State().errorCode;
}

// Called after LastLinkError, this may return the text of a newer error set in between;
// CopyLastLinkError avoids that by holding the lock once for both.
std::string LastLinkErrorText() {
    std::lock_guard<std::mutex> guard(TextLock());
    return State().errorText;
}

// Independent of the last error: setting or clearing one leaves the other alone.
void SetLastMessage(const std::string& text) {
    std::lock_guard<std::mutex> guard(TextLock());
    State().lastMessage = text;
}

std::string LastMessageText() {
    std::lock_guard<std::mutex> guard(TextLock());
    return State().lastMessage;
}

void CopyTextOut(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return;
    // The check above keeps size - 1 from going negative, which the cast would turn into a huge
    // length. With size 5, "Cannot open file!" is copied as "Cann" and the terminator takes the
    // fifth byte.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace halvoranlink
