/*
 * Turns frame fields into the bytes of the link and bytes back into fields. The encoders append to
 * one growing vector, multi-byte fields lowest byte first, and Close ends them with the sum.
 * FrameReader goes the other way: it gathers bytes in pending_ until the length in the header is
 * reached, checks the sum and hands the bytes to DecodeFrame. DecodeFrame relies on that length
 * check, as it reads fixed positions without a test of its own.
 */
#include "testing/panelsim/panelframe.h"

namespace panelsim {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Must come last: the sum covers all that is in out by then, start byte and length included.
void Close(std::vector<uint8_t>& out) { out.push_back(Sum8(out.data(), out.size())); }

}  // namespace

// Missing bytes count as zero: data 34 12 gives 0x1234, and empty data gives 0.
uint32_t SimFrame::value() const {
    uint32_t v = 0;
    for (size_t i = 0; i < data.size() && i < 4; ++i)
        v |= uint32_t(data[i]) << (8 * i);
    return v;
}

uint8_t Sum8(const uint8_t* bytes, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return uint8_t(sum);
}

std::vector<uint8_t> EncodeFrame(uint8_t structure, uint16_t offset, uint16_t count,
                                 const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() + kDataFrameOverhead);
    out.push_back(kFrameStart);
    // The length counts the whole frame, so 4 data bytes give 13, sent as 0D 00.
    Put16(out, uint16_t(data.size() + kDataFrameOverhead));
    out.push_back(structure);
    Put16(out, offset);
    Put16(out, count);
    out.insert(out.end(), data.begin(), data.end());
    Close(out);
    return out;
}

std::vector<uint8_t> EncodeFrame(const SimFrame& frame) {
    return EncodeFrame(frame.structure, frame.offset, frame.count, frame.data);
}

std::vector<uint8_t> EncodeWord(uint8_t structure, uint16_t offset, uint16_t count,
                                uint32_t value) {
    std::vector<uint8_t> data;
    Put32(data, value);
    return EncodeFrame(structure, offset, count, data);
}

size_t FrameLength(const uint8_t* header) { return size_t(header[1]) | size_t(header[2]) << 8; }

SimFrame DecodeFrame(const std::vector<uint8_t>& bytes) {
    SimFrame frame;
    frame.structure = bytes[3];
    frame.offset = uint16_t(bytes[4] | bytes[5] << 8);
    frame.count = uint16_t(bytes[6] | bytes[7] << 8);
    frame.data.assign(bytes.begin() + 8, bytes.end() - 1);
    return frame;
}

std::vector<uint8_t> EncodeAck() {
    std::vector<uint8_t> out = {kFrameStart, uint8_t(kAckLength), 0, kAckKind};
    Close(out);
    return out;
}

std::vector<uint8_t> EncodeNak(uint8_t code) {
    std::vector<uint8_t> out = {kFrameStart, uint8_t(kShortNakLength), 0, kNakKind, code};
    Close(out);
    return out;
}

std::vector<uint8_t> EncodeNakWithValue(uint8_t code, uint32_t value) {
    std::vector<uint8_t> out = {kFrameStart, uint8_t(kLongNakLength), 0, kNakKind, code};
    Put32(out, value);
    Close(out);
    return out;
}

bool FrameReader::Feed(uint8_t byte, Clock::time_point now) {
    // Tested before the byte is looked at, so that a start byte after a silence opens a new frame
    // instead of ending up in the stale one.
    if (!pending_.empty() && now - lastByte_ > interByte_) {
        dropped_ += pending_.size();
        pending_.clear();
    }
    lastByte_ = now;
    if (pending_.empty()) {
        if (byte == kFrameStart)
            pending_.push_back(byte);
        else
            ++dropped_;
        return false;
    }
    pending_.push_back(byte);
    if (pending_.size() == kFrameHeader) {
        expected_ = FrameLength(pending_.data());
        // Nine bytes are the least DecodeFrame can take; with fewer, its fixed positions and data
        // range would lie outside the vector.
        if (expected_ < kDataFrameOverhead) {  // no frame of the library is this short
            dropped_ += pending_.size();
            pending_.clear();
        }
        return false;
    }
    if (pending_.size() < kFrameHeader || pending_.size() < expected_)
        return false;
    std::vector<uint8_t> bytes;
    // The swap empties pending_ whatever the sum check says, so the next byte looks for a new
    // start.
    bytes.swap(pending_);
    if (Sum8(bytes.data(), bytes.size() - 1) != bytes.back()) {
        ++sumErrors_;
        return false;
    }
    frame_ = DecodeFrame(bytes);
    return true;
}

}  // namespace panelsim
