#include "testing/panelsim/panelframe.h"

namespace panelsim {

namespace {

constexpr uint8_t kStart = 0x7E;
constexpr size_t kOverhead = 9;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void Close(std::vector<uint8_t>& out) { out.push_back(Sum8(out.data(), out.size())); }

}  // namespace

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
    out.reserve(data.size() + kOverhead);
    out.push_back(kStart);
    Put16(out, uint16_t(data.size() + kOverhead));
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

std::vector<uint8_t> EncodeAck() {
    std::vector<uint8_t> out = {kStart, 5, 0, 0x06};
    Close(out);
    return out;
}

std::vector<uint8_t> EncodeNak(uint8_t code) {
    std::vector<uint8_t> out = {kStart, 6, 0, 0x15, code};
    Close(out);
    return out;
}

std::vector<uint8_t> EncodeNakWithValue(uint8_t code, uint32_t value) {
    std::vector<uint8_t> out = {kStart, 10, 0, 0x15, code};
    Put32(out, value);
    Close(out);
    return out;
}

bool FrameReader::Feed(uint8_t byte, Clock::time_point now) {
    if (!pending_.empty() && now - lastByte_ > interByte_) {
        dropped_ += pending_.size();
        pending_.clear();
    }
    lastByte_ = now;
    if (pending_.empty()) {
        if (byte == kStart)
            pending_.push_back(byte);
        else
            ++dropped_;
        return false;
    }
    pending_.push_back(byte);
    if (pending_.size() == 3) {
        expected_ = size_t(pending_[1]) | size_t(pending_[2]) << 8;
        if (expected_ < kOverhead) {  // no frame of the library is this short
            dropped_ += pending_.size();
            pending_.clear();
        }
        return false;
    }
    if (pending_.size() < 3 || pending_.size() < expected_)
        return false;
    std::vector<uint8_t> bytes;
    bytes.swap(pending_);
    if (Sum8(bytes.data(), bytes.size() - 1) != bytes.back()) {
        ++sumErrors_;
        return false;
    }
    frame_.structure = bytes[3];
    frame_.offset = uint16_t(bytes[4] | bytes[5] << 8);
    frame_.count = uint16_t(bytes[6] | bytes[7] << 8);
    frame_.data.assign(bytes.begin() + 8, bytes.end() - 1);
    return true;
}

}  // namespace panelsim
