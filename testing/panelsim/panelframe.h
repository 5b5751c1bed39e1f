#pragma once
// The panel's side of the LinkFrame format: building the frames and answers a panel sends, and
// reading the frames the library sends.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace panelsim {

struct SimFrame {
    uint8_t structure = 0;
    uint16_t offset = 0;
    uint16_t count = 0;  // 0 set bits, 0xFFFF reset bits, else data bytes
    std::vector<uint8_t> data;
    // The first four data bytes, lowest first (the mask or value of a short frame).
    uint32_t value() const;
};

inline constexpr uint16_t kSetBits = 0;
inline constexpr uint16_t kResetBits = 0xFFFF;

// The frame layout: each frame opens with the start byte and its whole length (two bytes,
// lowest first); a data frame's structure, offset and count follow, then its data and the sum.
// An answer has its kind byte in the data frame's structure place, a NAK's code after it.
inline constexpr uint8_t kFrameStart = 0x7E;
inline constexpr size_t kFrameHeader = 3;        // start byte and length
inline constexpr size_t kDataFrameOverhead = 9;  // header, structure, offset, count and sum
inline constexpr uint8_t kAckKind = 0x06;
inline constexpr uint8_t kNakKind = 0x15;
inline constexpr size_t kFrameKindAt = 3;
inline constexpr size_t kAckLength = 5;
inline constexpr size_t kShortNakLength = 6;  // with the code
inline constexpr size_t kLongNakLength = 10;  // with the code and a value

// The length a frame's header gives (the first kFrameHeader bytes of the frame).
size_t FrameLength(const uint8_t* header);
// The structure, offset, count and data of a whole data frame's bytes, start byte to sum (at
// least kDataFrameOverhead of them); the sum is not checked.
SimFrame DecodeFrame(const std::vector<uint8_t>& bytes);

uint8_t Sum8(const uint8_t* bytes, size_t size);
// A data frame with data as given (any length; count as given).
std::vector<uint8_t> EncodeFrame(uint8_t structure, uint16_t offset, uint16_t count,
                                 const std::vector<uint8_t>& data);
std::vector<uint8_t> EncodeFrame(const SimFrame& frame);
// A set-bits, reset-bits or 4-byte value frame.
std::vector<uint8_t> EncodeWord(uint8_t structure, uint16_t offset, uint16_t count, uint32_t value);
std::vector<uint8_t> EncodeAck();
std::vector<uint8_t> EncodeNak(uint8_t code);
std::vector<uint8_t> EncodeNakWithValue(uint8_t code, uint32_t value);

// The silence after which a partial frame is dropped, as the library's own parser does: a byte
// lost or a length byte broken would otherwise make the reader swallow every later frame.
inline constexpr std::chrono::milliseconds kInterByteDeadline{3000};
inline constexpr std::chrono::milliseconds kModemInterByteDeadline{6000};

// Cuts the library's byte stream into frames. Bytes outside frames, frames with a wrong sum and
// partial frames the line fell silent in are counted and dropped.
class FrameReader {
public:
    using Clock = std::chrono::steady_clock;
    // Feeds one byte; true when it completed a frame (then frame() holds it).
    bool Feed(uint8_t byte) { return Feed(byte, Clock::now()); }
    // The same, for a byte that arrived at now.
    bool Feed(uint8_t byte, Clock::time_point now);
    void SetInterByteDeadline(Clock::duration deadline) { interByte_ = deadline; }
    // Drops a partial frame (a new session begins); the counts stay.
    void Restart() {
        pending_.clear();
        expected_ = 0;
    }
    const SimFrame& frame() const { return frame_; }
    size_t droppedBytes() const { return dropped_; }
    size_t sumErrors() const { return sumErrors_; }

private:
    std::vector<uint8_t> pending_;
    size_t expected_ = 0;
    Clock::duration interByte_ = kInterByteDeadline;
    Clock::time_point lastByte_;
    SimFrame frame_;
    size_t dropped_ = 0;
    size_t sumErrors_ = 0;
};

}  // namespace panelsim
