/*
 * Leads the relay through its two questions and turns its reply into an open result.
 * RunRelayDialogue waits for each prompt before it sends the matching answer, so a wrong prompt
 * ends the dialogue with nothing further sent. The reply is judged on its text alone, apart from
 * the channel. The MAC helpers work on plain text and touch no connection.
 */
#include "halvoranlink/transport/relaydialogue.h"

#include <cctype>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/outsidetext.h"
#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

namespace {

constexpr int kMacDigits = 12;
constexpr int kMacSeparators = 5;
constexpr int kHighestPort = 65535;
// One byte more than "TYPE?" has, so a character behind the greeting can be collected with it; the
// prefix comparison ignores it.
constexpr size_t kGreetingMax = 6;
constexpr size_t kPromptMax = 5;
constexpr size_t kReplyMax = 5;

// Error texts of code 202 and 11.
constexpr int kNotPontrel = 4;
constexpr int kFailText = 0;
constexpr int kPortChangedText = 1;

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A text shorter than the prefix does not match, so an empty receive counts as a wrong prompt.
bool Begins(const std::string& text, std::string_view with) {
    return text.compare(0, with.size(), with) == 0;
}

// The text without what a relay may put behind it: line ends, blanks and NUL bytes.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                             text.back() == '\0'))
        text.pop_back();
    return text;
}

// Receives a prompt of the relay; false (last error 202) when it is not the expected one.
bool ExpectPrompt(RelayChannel& relay, std::string_view prompt, size_t max, const std::string& host,
                  int port) {
    relay.Pause();
    const std::string received = relay.Receive(max, prompt.size());
    if (Begins(received, prompt))
        return true;
    SetLinkError(LINK_ERROR_LAN, kNotPontrel, host.c_str(), port,
                 ShownOutsideText(received).c_str());
    return false;
}

}  // namespace

bool IsValidMacText(const char* text) {
    if (text == nullptr)
        return false;
    int digits = 0;
    int separators = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (IsHex(*c)) {
            ++digits;
        } else if (*c == ':' || *c == '-') {
            // In 00:11:22:33:44:55 the first separator follows 2 digits (2 / 2 - 1 = 0 separators
            // so far), the last one 10 digits (10 / 2 - 1 = 4).
            if (digits == 0 || digits / 2 - 1 != separators)
                break;
            ++separators;
        } else {
            separators = -1;
        }
    }
    return digits == kMacDigits && (separators == 0 || separators == kMacSeparators);
}

std::string MacDigits(const char* text) {
    std::string digits;
    // A null text gives an empty result, and fewer than 12 digits come back as they are: the
    // length is not checked here.
    for (const char* c = text; c != nullptr && *c != '\0' && digits.size() < kMacDigits; ++c)
        if (IsHex(*c))
            digits.push_back(*c);
    return digits;
}

RelayVerdict JudgeRelayReply(const std::string& reply, int& port) {
    if (Begins(reply, "OK"))
        return RelayVerdict::kConnected;
    const std::string text = Trimmed(reply);
    // At most five digits keep value at 99999 or below, so it cannot overflow before the range
    // check turns away 65536 and above.
    if (text.empty() || text.size() > 5)
        return RelayVerdict::kFailed;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return RelayVerdict::kFailed;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kHighestPort)
        return RelayVerdict::kFailed;
    // Written only here: with the other verdicts the caller's port keeps its value.
    port = value;
    return RelayVerdict::kPortChanged;
}

int RunRelayDialogue(RelayChannel& relay, const std::string& host, int& port,
                     const std::string& macDigits) {
    if (!ExpectPrompt(relay, "TYPE?", kGreetingMax, host, port))
        return kOpenFailed;
    relay.Send("1");
    if (!ExpectPrompt(relay, "MAC?", kPromptMax, host, port))
        return kOpenFailed;
    relay.Send(macDigits);
    relay.Pause();
    // A single byte completes this receive, so the pause before it is what gives a longer reply
    // time to arrive whole.
    const std::string reply = relay.Receive(kReplyMax, 1);
    relay.Pause();
    switch (JudgeRelayReply(reply, port)) {
        case RelayVerdict::kConnected:
            return kOpenConnected;
        case RelayVerdict::kPortChanged:
            SetLinkError(LINK_ERROR_RELAY_REFUSED, kPortChangedText, Trimmed(reply).c_str());
            return kOpenPortChanged;
        case RelayVerdict::kFailed:
            break;
    }
    // What came, every byte of it, escaped as the prompts are: the text reaches terminals and
    // logs, and a reply of NULs or line ends alone is shown as what it was.
    SetLinkError(LINK_ERROR_RELAY_REFUSED, kFailText, ShownOutsideText(reply).c_str());
    return kOpenFailed;
}

}  // namespace halvoranlink
