#pragma once
// The LinkFrame on the wire, the one routine that sends a frame, the command write through which
// every command and outgoing event is sent, the log-in and log-out frames, and code packing.
//
// Frame: 0x7E, length (16 bits, whole frame = data + 9), structure, offset (16 bits), count
// (16 bits: 0 set bits, 0xFFFF reset bits, else data bytes), data, 8-bit sum of all bytes
// before it. Multi-byte fields little-endian.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvoranlink {

inline constexpr uint8_t kFrameStart = 0x7E;
inline constexpr uint8_t kFrameAck = 0x06;
inline constexpr uint8_t kFrameNak = 0x15;
inline constexpr size_t kFrameOverhead = 9;
inline constexpr uint16_t kCountSetBits = 0;
inline constexpr uint16_t kCountResetBits = 0xFFFF;
// Largest data a frame can carry (the length field is 16 bits).
inline constexpr size_t kMaxFrameData = 0xFFFF - kFrameOverhead;
// The transmit buffer holds the largest frame the library sends: the configuration image.
inline constexpr size_t kTransmitBufferSize = 10680 + kFrameOverhead;

// Message numbers outside the panel structures.
inline constexpr uint8_t kMsgPicture = 51;
inline constexpr uint8_t kMsgLogIn = 55;
inline constexpr uint8_t kMsgRestart = 57;
inline constexpr uint8_t kMsgEventLog = 62;
// The constant that travels with every log-in and log-out.
inline constexpr uint32_t kLogInConstant = 71;

// Builds a frame into out (which must hold dataLength + 9 bytes); returns its length, 0 when
// dataLength cannot be framed.
size_t BuildLinkFrame(uint8_t* out, uint8_t structure, uint16_t offset, uint16_t dataLength,
                      const void* data, uint16_t count);
// The same into a new vector (empty when it cannot be framed).
std::vector<uint8_t> MakeLinkFrame(uint8_t structure, uint16_t offset, uint16_t dataLength,
                                   const void* data, uint16_t count);
// The 8-bit sum of size bytes.
uint8_t FrameSum(const uint8_t* bytes, size_t size);

// Builds the frame in the transmit buffer and writes it; false when no panel is connected,
// the frame is longer than the buffer, or the transport's write failed.
bool SendLinkFrame(uint8_t structure, uint16_t offset, uint16_t dataLength, const void* data,
                   uint16_t count);

// The command write: a set-bits (count 0), reset-bits (0xFFFF) or value (1..4) frame of value,
// or a block of count bytes from the library's own copy of the structure at offset. Drops the
// remote keypad's registration while a network restart is ordered. Never changes the mirror.
// channel is the caller's Command_Channel; the write does not look at it.
void WritePanelField(uint32_t channel, uint8_t structure, uint16_t offset, uint16_t count,
                     uint32_t value);

// Packed form of a code typed on the keypad: last key lowest, nibbles above F; the digits are
// their values and the letter keys B to E the nibbles B to E.
uint32_t DigitsToCode(const char* text);
// A key DigitsToCode packs as itself: a digit or one of the letter keys B to E.
bool IsCodeKey(char key);
// The most keys a code holds: one nibble each of a 32-bit word.
inline constexpr size_t kCodeKeys = 8;

// The log-in frame (structure 55: code, 71) and the log-out frame (code 0).
bool SendLogInFrame(uint32_t code);
bool SendLogOutFrame();

}  // namespace halvoranlink
