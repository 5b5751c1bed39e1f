// Arbitrary relay answers through the relay dialogue, and the bytes of a telnet relay
// (port 23) through the telnet filter in blocks of arbitrary sizes.
//
// Input: the first byte's low bits split the input into the dialogue's part and the telnet
// part; in the dialogue's part each answer is a length byte and that many bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/relaydialogue.h"
#include "halvoranlink/transport/telnetfilter.h"
#include "halvoranlink/transport/transport.h"

namespace {

class FuzzedRelay : public halvoranlink::RelayChannel {
public:
    FuzzedRelay(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void Send(std::string_view text) override { sent_ += text.size(); }
    std::string Receive(size_t max, size_t) override {
        if (at_ >= size_)
            return {};
        const size_t announced = data_[at_++] % 8u;
        const size_t length = std::min({announced, max, size_ - at_});
        std::string text(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return text;
    }
    void Pause() override {}

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    size_t sent_ = 0;
};

void FuzzDialogue(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool valid = halvoranlink::IsValidMacText(text.c_str());
    if (valid && halvoranlink::MacDigits(text.c_str()).size() != 12)
        __builtin_trap();
    FuzzedRelay relay(data, size);
    int port = 4702;
    const int result = halvoranlink::RunRelayDialogue(relay, "relay", port, "0011AABBCCDD");
    if (result < halvoranlink::kOpenFailed || result > halvoranlink::kOpenConnected)
        __builtin_trap();
    if (port < 1 || port > 65535)
        __builtin_trap();
    // The relay's bytes reach the error text only escaped, and cut.
    const std::string error = halvoranlink::LastLinkErrorText();
    if (error.size() > 160)
        __builtin_trap();
    for (char c : error)
        if ((c < 0x20 && c != '\n') || c > 0x7e)
            __builtin_trap();
}

void FuzzTelnet(const uint8_t* data, size_t size) {
    halvoranlink::TelnetCarry carry;
    size_t at = 0;
    size_t delivered = 0;
    while (at < size) {
        const size_t block = std::min<size_t>(1 + data[at] % 64u, size - at);
        const halvoranlink::TelnetOutput out = halvoranlink::FilterTelnet(carry, data + at, block);
        delivered += out.data.size();
        if (carry.partial.size() > halvoranlink::kTelnetSbLimit)
            __builtin_trap();
        at += block;
    }
    if (delivered > size)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t split = size > 0 ? std::min<size_t>(size, 1 + data[0] % 32u) : 0;
    FuzzDialogue(data, split);
    FuzzTelnet(data + split, size - split);
    return 0;
}
