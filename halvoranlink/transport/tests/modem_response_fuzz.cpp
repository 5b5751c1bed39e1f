// Arbitrary modem answers through the AT dialogue and the response text the receive thread
// fills: each answer is a length byte and that many bytes, given to the next command.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/modemdialogue.h"
#include "halvoranlink/transport/modemtext.h"

namespace {

class FuzzedModem : public halvoranlink::ModemChannel {
public:
    FuzzedModem(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Command(const std::string& text) override {
        // Only the number that was checked may ever be dialled.
        if (text.rfind("ATDT", 0) == 0 && text != "ATDT555 12,34\r")
            __builtin_trap();
        text_.clear();
        if (at_ < size_) {
            const size_t announced = data_[at_++];
            const size_t length = std::min(announced, size_ - at_);
            halvoranlink::AppendModemText(text_, data_ + at_, length);
            at_ += length;
        }
        if (text_.size() > halvoranlink::kModemTextLimit)
            __builtin_trap();
        return true;
    }
    void Wait(std::chrono::milliseconds) override {}
    std::optional<std::string> TakeResponse() override {
        return halvoranlink::TakeWholeResponse(text_);
    }
    bool CommandMode() override { return true; }
    bool Gone() override { return false; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The long waits are checks every 100 ms; a hundredth keeps the 60 s call to six.
    halvoranlink::SetLinkWaitScale(0.01);
    FuzzedModem modem(data, size);
    halvoranlink::RunDialSteps(modem, "555 12,34", size > 0 && (data[0] & 1));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string number = text.c_str();  // what a caller's C string holds
    if (halvoranlink::IsDialableNumber(number.c_str()) &&
        number.find_first_of("\r\n;") != std::string::npos)
        __builtin_trap();
    return 0;
}
