/*
 * Separates telnet commands from data in a byte stream whose blocks may be cut anywhere.
 * FilterTelnet puts the bytes kept from the last block before the new ones and runs a Scanner once
 * over the whole. The Scanner sorts them into data and answers and leaves an unfinished command in
 * the carry. One connection's blocks must therefore come in order and with the same carry.
 */
#include "halvoranlink/transport/telnetfilter.h"

#include <algorithm>

namespace halvoranlink {

namespace {

constexpr uint8_t kOptionEcho = 1;
constexpr uint8_t kOptionSuppressGoAhead = 3;

bool IsVerb(uint8_t b) {
    // Relies on the four verbs having consecutive values, 251 to 254.
    return b >= kTelnetWill && b <= kTelnetDont;
}

bool IsAgreedOption(uint8_t option) {
    return option == kOptionEcho || option == kOptionSuppressGoAhead;
}

// WILL and DO are accepted for the agreed options and refused for others; WONT and DONT are
// confirmed whatever the option. The default case is DONT, as TelnetAnswer passes only verbs.
uint8_t AnswerVerb(uint8_t verb, uint8_t option) {
    switch (verb) {
        case kTelnetWill:
            return IsAgreedOption(option) ? kTelnetDo : kTelnetDont;
        case kTelnetWont:
            return kTelnetDont;
        case kTelnetDo:
            return IsAgreedOption(option) ? kTelnetWill : kTelnetWont;
        default:
            return kTelnetWont;
    }
}

// Scans the block from the front; what cannot be judged yet goes back into the carry.
class Scanner {
public:
    Scanner(TelnetCarry& carry, std::vector<uint8_t> bytes)
        : carry_(carry), bytes_(std::move(bytes)) {}

    TelnetOutput Run() {
        // The kept bytes are already at the front of bytes_; left in the carry they would be
        // scanned again with the next block.
        carry_.partial.clear();
        if (carry_.skippingSubnegotiation)
            SkipToSe();
        while (at_ < bytes_.size()) {
            if (bytes_[at_] != kTelnetIac)
                out_.data.push_back(bytes_[at_++]);
            else if (!TakeCommand())
                break;
        }
        return std::move(out_);
    }

private:
    void Keep() {
        carry_.partial.assign(bytes_.begin() + long(at_), bytes_.end());
        at_ = bytes_.size();
    }

    void SkipToSe() {
        const auto se = std::find(bytes_.begin() + long(at_), bytes_.end(), kTelnetSe);
        // Without an SE the whole block is dropped and the flag stays set for the next one.
        carry_.skippingSubnegotiation = se == bytes_.end();
        at_ = se == bytes_.end() ? bytes_.size() : size_t(se - bytes_.begin()) + 1;
    }

    void Queue(size_t length) {
        // Callers pass a length of at least 3, so command[1] below exists.
        const std::vector<uint8_t> command(bytes_.begin() + long(at_),
                                           bytes_.begin() + long(at_ + length));
        const std::vector<uint8_t> answer = TelnetAnswer(command);
        out_.reply.insert(out_.reply.end(), answer.begin(), answer.end());
        if (command[1] == kTelnetSb)
            out_.subnegotiations.push_back(command);
        at_ += length;
    }

    bool TakeSubnegotiation() {
        // The search starts behind IAC and SB, both of which TakeCommand has found present.
        const auto se = std::find(bytes_.begin() + long(at_) + 2, bytes_.end(), kTelnetSe);
        if (se != bytes_.end()) {
            const size_t length = size_t(se - bytes_.begin()) + 1 - at_;
            if (length <= kTelnetSbLimit)
                Queue(length);
            else
                at_ += length;  // too long: dropped unanswered
            return true;
        }
        // 512 unfinished bytes are kept, 513 are not, so the carry stays bounded however late the
        // SE comes.
        if (bytes_.size() - at_ <= kTelnetSbLimit) {
            Keep();
            return false;
        }
        carry_.skippingSubnegotiation = true;  // too long to keep: dropped up to its SE
        at_ = bytes_.size();
        return false;
    }

    // At an IAC: takes its command out; false when the rest of the block was kept or dropped.
    bool TakeCommand() {
        const size_t left = bytes_.size() - at_;
        if (left < 2) {
            Keep();
            return false;
        }
        const uint8_t verb = bytes_[at_ + 1];
        // A doubled IAC stands for one data byte 0xFF.
        if (verb == kTelnetIac) {
            out_.data.push_back(kTelnetIac);
            at_ += 2;
        } else if (IsVerb(verb)) {
            // FF FB at a block's end waits for its option; when the next block starts with 01, the
            // command is whole and the answer is FF FD 01.
            if (left < 3) {
                Keep();
                return false;
            }
            Queue(3);
        } else if (verb == kTelnetSb) {
            return TakeSubnegotiation();
        } else {
            // Any other command is taken as two bytes and gets no answer.
            at_ += 2;
        }
        return true;
    }

    TelnetCarry& carry_;
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
    TelnetOutput out_;
};

}  // namespace

std::vector<uint8_t> TelnetAnswer(const std::vector<uint8_t>& command) {
    if (command.size() < 3 || command[0] != kTelnetIac)
        return {};
    const uint8_t verb = command[1];
    const uint8_t option = command[2];
    if (IsVerb(verb))
        return {kTelnetIac, AnswerVerb(verb, option), option};
    // A subnegotiation asking to send ('1') is answered with '0'; any other has no answer.
    if (verb == kTelnetSb && command.size() >= 4 && command[3] == '1')
        return {kTelnetIac, kTelnetSb, option, '0', kTelnetIac, kTelnetSe};
    return {};
}

TelnetOutput FilterTelnet(TelnetCarry& carry, const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> block = std::move(carry.partial);
    block.insert(block.end(), bytes, bytes + size);
    return Scanner(carry, std::move(block)).Run();
}

}  // namespace halvoranlink
