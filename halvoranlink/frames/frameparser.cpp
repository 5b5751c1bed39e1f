/*
 * Turns the incoming byte stream into frames, one byte per Step, whose result says when a frame,
 * an error or a modem's hang-up text is complete. The header picks the path: a data frame runs
 * through offset, count and data, an ACK goes straight to the sum, a NAK passes through its code.
 * An error drops back to idle, and parsing picks up again at the next start byte.
 */
#include "halvoranlink/frames/frameparser.h"

#include "halvoranlink/frames/linkframe.h"

namespace halvoranlink {

namespace {

constexpr uint8_t kHighestStructure = 63;
constexpr size_t kModemTextLimit = 10;

}  // namespace

FrameParser::FrameParser(bool modemText) : modem_(modemText) { data_.reserve(kMaxFrameData); }

void FrameParser::Reset() {
    state_ = State::kIdle;
    data_.clear();
    modemText_.clear();
}

// The sum covers the start byte too, so it begins with that value. The fresh frame matters for a
// NAK, whose value is ORed in byte by byte.
void FrameParser::Start() {
    data_.clear();
    modemText_.clear();
    frame_ = ParsedFrame{};
    sum_ = kFrameStart;
    state_ = State::kLengthLow;
}

ParseEvent FrameParser::Step(uint8_t byte) {
    // Tested on the state before the byte is handled, so the byte that ends a field still counts,
    // while the received sum itself does not. The cast keeps the sum modulo 256.
    if (state_ != State::kSum && state_ != State::kIdle && state_ != State::kModemText)
        sum_ = static_cast<uint8_t>(sum_ + byte);
    switch (state_) {
        case State::kIdle:
            if (byte == kFrameStart) {
                Start();
                return ParseEvent::kNone;
            }
            if (modem_ && byte == 'N') {
                modemText_.assign(1, 'N');
                state_ = State::kModemText;
                return ParseEvent::kNone;
            }
            return ParseEvent::kNonProtocol;
        case State::kLengthLow:
            length_ = byte;
            state_ = State::kLengthHigh;
            return ParseEvent::kNone;
        case State::kLengthHigh:
            // Low byte first: 0x2C then 0x01 gives 300.
            length_ = static_cast<uint16_t>(length_ | byte << 8);
            state_ = State::kKind;
            return ParseEvent::kNone;
        case State::kKind:
            return OnKind(byte);
        case State::kOffsetLow:
            frame_.offset = byte;
            state_ = State::kOffsetHigh;
            return ParseEvent::kNone;
        case State::kOffsetHigh:
            frame_.offset = static_cast<uint16_t>(frame_.offset | byte << 8);
            state_ = State::kCountLow;
            return ParseEvent::kNone;
        case State::kCountLow:
            frame_.count = byte;
            state_ = State::kCountHigh;
            return ParseEvent::kNone;
        case State::kCountHigh:
            frame_.count = static_cast<uint16_t>(frame_.count | byte << 8);
            return OnCountComplete();
        case State::kData:
            data_.push_back(byte);
            if (--dataDue_ == 0)
                state_ = State::kSum;
            return ParseEvent::kNone;
        case State::kNakCode:
            frame_.answerCode = byte;
            // A NAK of length 6 ends with its code; one of length 10 has a four-byte value after
            // it, low byte first.
            state_ = length_ == 6 ? State::kSum : State::kNakValue;
            return ParseEvent::kNone;
        case State::kNakValue:
            frame_.nakValue |= uint32_t(byte) << (8 * nakBytes_);
            if (++nakBytes_ == 4)
                state_ = State::kSum;
            return ParseEvent::kNone;
        case State::kSum:
            return OnSum(byte);
        case State::kModemText:
            return OnModemText(byte);
    }
    return ParseEvent::kNone;
}

ParseEvent FrameParser::OnKind(uint8_t byte) {
    // The length counts the whole frame: start, two length bytes, kind and sum make 5. With
    // another length the same byte is judged as a structure number below.
    if (length_ == 5 && byte == kFrameAck) {
        frame_.kind = FrameKind::kAck;
        state_ = State::kSum;
        return ParseEvent::kNone;
    }
    if ((length_ == 10 || length_ == 6) && byte == kFrameNak) {
        frame_.kind = FrameKind::kNak;
        nakBytes_ = 0;
        state_ = State::kNakCode;
        return ParseEvent::kNone;
    }
    if (byte > kHighestStructure) {
        state_ = State::kIdle;
        return ParseEvent::kWrongStructure;
    }
    // Keeps the subtraction in OnCountComplete from wrapping round to a huge data length.
    if (length_ < kFrameOverhead) {
        state_ = State::kIdle;
        return ParseEvent::kBadLength;
    }
    frame_.structure = byte;
    state_ = State::kOffsetLow;
    return ParseEvent::kNone;
}

ParseEvent FrameParser::OnCountComplete() {
    const size_t dataLength = length_ - kFrameOverhead;
    const bool bits = frame_.count == kCountSetBits || frame_.count == kCountResetBits;
    // For the two bit operations the count is a marker, not a size: their data is a 4-byte mask.
    const size_t expected = bits ? 4 : frame_.count;
    if (dataLength != expected) {
        state_ = State::kIdle;
        return ParseEvent::kBadLength;
    }
    dataDue_ = dataLength;
    state_ = State::kData;
    return ParseEvent::kNone;
}

ParseEvent FrameParser::OnSum(uint8_t byte) {
    state_ = State::kIdle;
    computedSum_ = sum_;
    receivedSum_ = byte;
    if (byte != sum_)
        return ParseEvent::kSumError;
    // Points into the parser's own buffer, so the frame's data must be used before the next frame
    // starts or Reset is called.
    frame_.data = data_.data();
    frame_.dataLength = data_.size();
    return ParseEvent::kFrame;
}

ParseEvent FrameParser::OnModemText(uint8_t byte) {
    if (byte == kFrameStart) {
        Start();
        return ParseEvent::kNone;
    }
    // Ten characters that are not the hang-up text stay until the next byte, which is discarded
    // with them unless it starts a frame.
    if (modemText_.size() >= kModemTextLimit) {
        state_ = State::kIdle;
        modemText_.clear();
        return ParseEvent::kModemTextFull;
    }
    modemText_.push_back(static_cast<char>(byte));
    if (modemText_.size() == kModemTextLimit && modemText_ == "NO CARRIER") {
        state_ = State::kIdle;
        return ParseEvent::kNoCarrier;
    }
    return ParseEvent::kNone;
}

}  // namespace halvoranlink
