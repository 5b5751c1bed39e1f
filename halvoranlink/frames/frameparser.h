#pragma once
// The receive side of the LinkFrame format: a step-by-step state machine over bytes.
//
// Step() takes one byte and says what, if anything, it completed. The parser knows how many
// data bytes are still due, never stores more than a frame can carry, and checks that a data
// frame's count fits its length (4 bytes for set and reset bits, else exactly count bytes);
// a frame that does not fit is dropped and the parser waits for the next start byte. It keeps
// no clock: the caller drops a partial frame at its inter-byte deadline with Reset().

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvoranlink {

enum class FrameKind : uint8_t { kData, kAck, kNak };

struct ParsedFrame {
    FrameKind kind = FrameKind::kData;
    uint8_t structure = 0;
    uint16_t offset = 0;
    uint16_t count = 0;
    uint8_t answerCode = 0;  // 0 for ACK and data frames, the code of a NAK
    uint32_t nakValue = 0;   // the 32-bit value of a 10-byte NAK
    const uint8_t* data = nullptr;
    size_t dataLength = 0;
};

enum class ParseEvent : uint8_t {
    kNone,            // byte taken, nothing completed
    kFrame,           // a frame with a correct sum is ready: frame()
    kNonProtocol,     // a byte outside a frame was skipped
    kWrongStructure,  // structure number above 63: frame dropped
    kBadLength,       // length too short, or count does not fit the length: frame dropped
    kSumError,        // wrong sum: frame dropped (computedSum(), receivedSum())
    kModemTextFull,   // modem text longer than ten characters: dropped
    kNoCarrier,       // the modem said "NO CARRIER"
};

class FrameParser {
public:
    // modemText: the link is a modem, whose text answers begin with 'N'.
    explicit FrameParser(bool modemText = false);

    ParseEvent Step(uint8_t byte);
    // Drops a partial frame (the caller's inter-byte deadline passed).
    void Reset();
    // True between a start byte and the end of its frame (or inside modem text).
    bool InsideFrame() const { return state_ != State::kIdle; }

    // Valid after kFrame until the next Step().
    const ParsedFrame& frame() const { return frame_; }
    uint8_t computedSum() const { return computedSum_; }
    uint8_t receivedSum() const { return receivedSum_; }
    const std::string& modemText() const { return modemText_; }

private:
    enum class State : uint8_t {
        kIdle, kLengthLow, kLengthHigh, kKind, kOffsetLow, kOffsetHigh, kCountLow, kCountHigh,
        kData, kNakCode, kNakValue, kSum, kModemText,
    };

    void Start();
    ParseEvent OnKind(uint8_t byte);
    ParseEvent OnCountComplete();
    ParseEvent OnSum(uint8_t byte);
    ParseEvent OnModemText(uint8_t byte);

    bool modem_;
    State state_ = State::kIdle;
    uint16_t length_ = 0;
    size_t dataDue_ = 0;
    int nakBytes_ = 0;
    uint8_t sum_ = 0;
    uint8_t computedSum_ = 0;
    uint8_t receivedSum_ = 0;
    ParsedFrame frame_;
    std::vector<uint8_t> data_;
    std::string modemText_;
};

}  // namespace halvoranlink
