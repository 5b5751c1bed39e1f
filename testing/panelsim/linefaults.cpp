/*
 * Applies armed faults to the traffic between a simulated panel and the library. Bytes for the
 * library are cut into frames when needed, so that a matching one can be dropped or given a wrong
 * sum; bytes for the panel pass uncut, and its parsed frames are put to LosesToPanel and
 * FlipBitsOf. Random breaks and silence act on the bytes of both directions. One mutex guards the
 * state and is held while the match functions run, so these must not call back into the same
 * LineFaults.
 */
#include "testing/panelsim/linefaults.h"

#include <algorithm>

#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;

// Reads a whole frame, as the library's parser tells the kinds apart.
WireFrame ReadWireFrame(const std::vector<uint8_t>& bytes) {
    WireFrame wire;
    const size_t length = bytes.size();
    const uint8_t kind = bytes[kFrameKindAt];
    if (length == kAckLength && kind == kAckKind)
        wire.kind = WireFrame::Kind::kAck;
    else if ((length == kShortNakLength || length == kLongNakLength) && kind == kNakKind)
        wire.kind = WireFrame::Kind::kNak;
    else if (length >= kDataFrameOverhead)
        wire.frame = DecodeFrame(bytes);
    return wire;
}

// Sets bit k of one byte and clears it in another, from the middle of data on: the sum stays.
void FlipCancellingBits(std::vector<uint8_t>& data) {
    // Adding and taking away the same power of two leaves the sum as it was: {0x10, 0x11} becomes
    // {0x11, 0x10}. Data whose bytes are all equal, a single byte or none included, has no such
    // pair and stays unchanged.
    const size_t size = data.size();
    for (int k = 0; k < 8; ++k) {
        const uint8_t bit = uint8_t(1u << k);
        size_t clear = size, set = size;
        for (size_t n = 0; n < size && (clear == size || set == size); ++n) {
            const size_t at = (size / 2 + n) % size;
            if ((data[at] & bit) == 0 && clear == size)
                clear = at;
            else if ((data[at] & bit) != 0 && set == size)
                set = at;
        }
        if (clear != size && set != size) {
            data[clear] = uint8_t(data[clear] | bit);
            data[set] = uint8_t(data[set] & ~bit);
            return;
        }
    }
}

}  // namespace

WireMatch WireFrameOf(uint8_t structure, uint16_t offset) {
    return [structure, offset](const WireFrame& wire) {
        return wire.kind == WireFrame::Kind::kData && wire.frame.structure == structure &&
               wire.frame.offset == offset;
    };
}

WireMatch WireValueOf(uint8_t structure, uint16_t offset, uint32_t value) {
    return [structure, offset, value](const WireFrame& wire) {
        return wire.kind == WireFrame::Kind::kData && wire.frame.structure == structure &&
               wire.frame.offset == offset && wire.frame.count == 4 && wire.frame.value() == value;
    };
}

// The count is compared too, so that a frame with only a part of BUS_BSTAT doesn't match.
WireMatch WireStates() {
    return [](const WireFrame& wire) {
        return wire.kind == WireFrame::Kind::kData && wire.frame.structure == pd::kBUS_BSTAT &&
               wire.frame.offset == 0 && wire.frame.count == pd::kBusBstatSize;
    };
}

WireMatch WireAck() {
    return [](const WireFrame& wire) { return wire.kind == WireFrame::Kind::kAck; };
}

void LineFaults::LoseToLibrary(WireMatch match, int times) {
    std::lock_guard<std::mutex> guard(lock_);
    toLibrary_.push_back({std::move(match), times, false});
}

void LineFaults::BreakToLibrary(WireMatch match, int times) {
    std::lock_guard<std::mutex> guard(lock_);
    toLibrary_.push_back({std::move(match), times, true});
}

void LineFaults::LoseToPanel(FrameMatch match, int times) {
    std::lock_guard<std::mutex> guard(lock_);
    toPanel_.push_back({std::move(match), times});
}

void LineFaults::FlipBitsToPanel(FrameMatch match, int times) {
    std::lock_guard<std::mutex> guard(lock_);
    flipsToPanel_.push_back({std::move(match), times});
}

void LineFaults::BreakBytes(unsigned oneIn, uint32_t seed) {
    std::lock_guard<std::mutex> guard(lock_);
    breakOneIn_ = oneIn;
    // Both directions draw from this one generator, so a rerun repeats its breaks only when the
    // bytes cross in the same order.
    random_.seed(seed);
}

void LineFaults::SetSilent(bool silent) {
    std::lock_guard<std::mutex> guard(lock_);
    silent_ = silent;
    // A held part of a frame is dropped, so that it isn't joined to bytes from after the silence.
    pending_.clear();
}

int LineFaults::FramesLost() const {
    std::lock_guard<std::mutex> guard(lock_);
    return framesLost_;
}

int LineFaults::FramesBroken() const {
    std::lock_guard<std::mutex> guard(lock_);
    return framesBroken_;
}

size_t LineFaults::BytesBroken() const {
    std::lock_guard<std::mutex> guard(lock_);
    return bytesBroken_;
}

void LineFaults::BreakLocked(std::vector<uint8_t>& bytes) {
    if (breakOneIn_ == 0)
        return;
    // The 0 case has returned above, as 0 - 1 would wrap round. With a rate of 1 each byte breaks;
    // the pattern leaves out 0, so a picked byte does change.
    std::uniform_int_distribution<unsigned> pick(0, breakOneIn_ - 1);
    std::uniform_int_distribution<unsigned> pattern(1, 255);
    for (uint8_t& byte : bytes) {
        if (pick(random_) == 0) {
            byte = uint8_t(byte ^ pattern(random_));
            ++bytesBroken_;
        }
    }
}

LineFaults::Fate LineFaults::FateLocked(const WireFrame& frame) {
    // The first armed entry that matches takes the frame; later ones keep their count.
    for (auto it = toLibrary_.begin(); it != toLibrary_.end(); ++it) {
        if (!it->match(frame))
            continue;
        // Copied first, because erase ends the entry that it points to.
        const bool breaks = it->breaks;
        if (--it->times <= 0)
            toLibrary_.erase(it);
        ++(breaks ? framesBroken_ : framesLost_);
        return breaks ? Fate::kBroken : Fate::kLost;
    }
    return Fate::kPasses;
}

void LineFaults::CutPendingLocked(std::vector<uint8_t>& out) {
    size_t used = 0;
    while (used < pending_.size()) {
        if (pending_[used] != kFrameStart) {  // outside a frame: passes as it is
            out.push_back(pending_[used++]);
            continue;
        }
        const size_t left = pending_.size() - used;
        // FrameLength is given a full header only; a shorter rest waits in pending_ for the next
        // bytes.
        if (left < kFrameHeader)
            break;
        const size_t length = FrameLength(pending_.data() + used);
        // Too short for a frame: the start byte passes as a stray one and the scan goes on behind
        // it. A length of 0 would otherwise keep the loop at the same place.
        if (length < kAckLength) {
            out.push_back(pending_[used++]);
            continue;
        }
        if (left < length)
            break;
        std::vector<uint8_t> whole(pending_.begin() + long(used),
                                   pending_.begin() + long(used + length));
        const Fate fate = FateLocked(ReadWireFrame(whole));
        // Adding 1 changes the sum byte whatever it was, 0xFF turning into 0x00.
        if (fate == Fate::kBroken)
            whole.back() = uint8_t(whole.back() + 1);
        if (fate != Fate::kLost)
            out.insert(out.end(), whole.begin(), whole.end());
        used += length;
    }
    pending_.erase(pending_.begin(), pending_.begin() + long(used));
}

std::vector<uint8_t> LineFaults::PassToLibrary(const uint8_t* bytes, size_t size) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t> out;
    if (silent_)
        return out;
    // Held bytes must leave before the new ones, so the short way needs pending_ empty as well as
    // no fault armed.
    if (toLibrary_.empty() && pending_.empty()) {
        out.assign(bytes, bytes + size);
    } else {
        pending_.insert(pending_.end(), bytes, bytes + size);
        CutPendingLocked(out);
    }
    // Random breaks come last, so that matching sees the frames as the panel sent them.
    BreakLocked(out);
    return out;
}

std::vector<uint8_t> LineFaults::PassToPanel(const uint8_t* bytes, size_t size) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t> out;
    if (silent_)
        return out;
    out.assign(bytes, bytes + size);
    BreakLocked(out);
    return out;
}

bool LineFaults::TakeMatchLocked(std::vector<ToPanelLoss>& losses, const SimFrame& frame) {
    for (auto it = losses.begin(); it != losses.end(); ++it) {
        if (!it->match(frame))
            continue;
        if (--it->times <= 0)
            losses.erase(it);
        return true;
    }
    return false;
}

bool LineFaults::LosesToPanel(const SimFrame& frame) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!TakeMatchLocked(toPanel_, frame))
        return false;
    ++framesLost_;
    return true;
}

void LineFaults::FlipBitsOf(SimFrame& frame) {
    std::lock_guard<std::mutex> guard(lock_);
    // A match uses up one time even if the data has no pair of bits to flip, and no counter
    // changes.
    if (TakeMatchLocked(flipsToPanel_, frame))
        FlipCancellingBits(frame.data);
}

}  // namespace panelsim
