#pragma once
// The text dialogue with the Pontrel relay that precedes the frames on a LAN link: the relay
// asks "TYPE?" and "MAC?", the library names the panel by its MAC address, and the relay
// answers "OK" (the connection now carries the panel's frames), "FAIL", or another port to
// try. The steps run over a small channel, so they can be driven without a socket.

#include <cstddef>
#include <string>
#include <string_view>

namespace halvoranlink {

// A MAC address as 12 hexadecimal digits, bare or with five ':' or '-' between the pairs.
bool IsValidMacText(const char* text);
// The first 12 hexadecimal digits of text (the separators left out): what the relay is sent.
std::string MacDigits(const char* text);

enum class RelayVerdict { kConnected, kPortChanged, kFailed };
// Judges the relay's reply to the MAC: "OK..." connects; a port 1 to 65535 (digits, then
// nothing or line ends) is another port to try, stored in port; anything else fails.
RelayVerdict JudgeRelayReply(const std::string& reply, int& port);

// What the dialogue needs of the connection to the relay.
class RelayChannel {
public:
    virtual ~RelayChannel() = default;
    virtual void Send(std::string_view text) = 0;
    // Collects at most max bytes, until complete bytes have come, the relay closed, or the
    // receive time-out passed; returns what came.
    virtual std::string Receive(size_t max, size_t complete) = 0;
    // The dialogue's fixed pause (1000 ms).
    virtual void Pause() = 0;
};

// The dialogue after the TCP connection stands. Returns kOpenConnected, kOpenPortChanged
// (port changed) or kOpenFailed, with the last error set for the last two.
int RunRelayDialogue(RelayChannel& relay, const std::string& host, int& port,
                     const std::string& macDigits);

}  // namespace halvoranlink
