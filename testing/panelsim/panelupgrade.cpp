/*
 * Plays the receiving side of an upload: frames of the upload structures are caught in the frame
 * hook, recorded, and answered with an acknowledgement, a refusal or silence, as the settings say.
 * Accepted parts are kept by offset, and a CRC frame is checked against those parts joined
 * together. Other structures, and frames whose count is kResetBits, go to the hook installed
 * before. lock_ guards settings and records and is released before an answer is sent.
 */
#include "testing/panelsim/panelupgrade.h"

#include "paneldata/crc.h"

namespace panelsim {

namespace {

constexpr uint8_t kNakRefused = 16;
constexpr uint8_t kNakOther = 3;
constexpr uint8_t kNakWrongCrc = 4;
constexpr uint8_t kUploadStructures[] = {63, 60, 59, 54, 53, 49, 61};
// Differs from every 16-bit offset and from the -1 that means no frame yet, so a CRC frame has its
// own count of tries.
constexpr int kCrcKey = -2;

}  // namespace

PanelUpgrade::PanelUpgrade(PanelSimulator& panel) : panel_(panel), next_(panel.frameHook()) {
    panel_.SetFrameHook(
        [this](PanelSimulator& p, const SimFrame& frame) { return OnFrame(p, frame); });
}

// Hooks stacked on one panel must be destroyed in reverse order, or this would unhook a later one
// too.
PanelUpgrade::~PanelUpgrade() { panel_.SetFrameHook(next_); }

bool PanelUpgrade::IsUploadStructure(uint8_t structure) {
    for (uint8_t s : kUploadStructures)
        if (s == structure)
            return true;
    return false;
}

void PanelUpgrade::SetPartAnswer(UploadAnswer answer, size_t fromPart) {
    std::lock_guard<std::mutex> guard(lock_);
    partAnswer_ = answer;
    fromPart_ = fromPart;
}

void PanelUpgrade::SetCrcAnswer(UploadAnswer answer) {
    std::lock_guard<std::mutex> guard(lock_);
    crcAnswer_ = answer;
}

void PanelUpgrade::SetIgnoredTries(size_t tries) {
    std::lock_guard<std::mutex> guard(lock_);
    ignoredTries_ = tries;
}

std::vector<UploadPart> PanelUpgrade::Parts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return parts_;
}

std::vector<uint8_t> PanelUpgrade::Image() const {
    std::lock_guard<std::mutex> guard(lock_);
    return ImageLocked();
}

std::vector<uint8_t> PanelUpgrade::ImageLocked() const {
    std::vector<uint8_t> image;
    // An offset with no accepted part adds nothing: parts 0 and 2 alone are joined without a gap.
    for (const std::vector<uint8_t>& part : accepted_)
        image.insert(image.end(), part.begin(), part.end());
    return image;
}

size_t PanelUpgrade::CrcsRefused() const {
    std::lock_guard<std::mutex> guard(lock_);
    return crcsRefused_;
}

bool PanelUpgrade::CrcReceived(uint32_t* crc) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (crc != nullptr)
        *crc = crc_;
    return crcReceived_;
}

void PanelUpgrade::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    parts_.clear();
    accepted_.clear();
    crcReceived_ = false;
    crc_ = 0;
    crcsRefused_ = 0;
    triesOfFrame_ = 0;
    currentKey_ = -1;
}

// Decides the answer to one upload frame and records what it carried.
UploadAnswer PanelUpgrade::AnswerFor(const SimFrame& frame) {
    std::lock_guard<std::mutex> guard(lock_);
    const bool isCrc = frame.count == kSetBits;
    const int key = isCrc ? kCrcKey : int(frame.offset);
    // Only repeats in a row count. With ignoredTries_ at 2, a part's first two sendings get
    // silence and the third an answer; another key in between starts again at 1.
    triesOfFrame_ = key == currentKey_ ? triesOfFrame_ + 1 : 1;
    currentKey_ = key;
    // Recorded before the answer is chosen, so Parts also holds repeats and parts that were
    // ignored or refused.
    if (!isCrc)
        parts_.push_back({frame.structure, frame.offset, frame.data});
    if (triesOfFrame_ <= ignoredTries_)
        return UploadAnswer::kSilent;
    if (isCrc) {
        if (crcAnswer_ != UploadAnswer::kAck)
            return crcAnswer_;
        const std::vector<uint8_t> image = ImageLocked();
        // Even with crcAnswer_ at kAck the value must match. crcsRefused_ counts these mismatches
        // alone, not refusals that crcAnswer_ asks for.
        if (frame.value() != paneldata::CalcCrc32(0, paneldata::kCfgCrc32Polynomial, image.data(),
                                                  int(image.size()))) {
            ++crcsRefused_;
            return UploadAnswer::kWrongCrc;
        }
        crcReceived_ = true;
        crc_ = frame.value();
        return UploadAnswer::kAck;
    }
    // With fromPart_ at 3, parts 0 to 2 are acknowledged and part 3 onwards get partAnswer_.
    const UploadAnswer answer = frame.offset >= fromPart_ ? partAnswer_ : UploadAnswer::kAck;
    if (answer == UploadAnswer::kAck) {
        if (accepted_.size() <= frame.offset)
            accepted_.resize(size_t(frame.offset) + 1);
        accepted_[frame.offset] = frame.data;
    }
    return answer;
}

void PanelUpgrade::Answer(PanelSimulator& panel, UploadAnswer answer) {
    switch (answer) {
        case UploadAnswer::kAck: panel.Send(EncodeAck()); return;
        case UploadAnswer::kRefuse: panel.Send(EncodeNak(kNakRefused)); return;
        case UploadAnswer::kOtherNak: panel.Send(EncodeNak(kNakOther)); return;
        case UploadAnswer::kWrongCrc: panel.Send(EncodeNak(kNakWrongCrc)); return;
        case UploadAnswer::kSilent: return;
    }
}

bool PanelUpgrade::OnFrame(PanelSimulator& panel, const SimFrame& frame) {
    if (!IsUploadStructure(frame.structure) || frame.count == kResetBits) {
        return next_ && next_(panel, frame);
    }
    Answer(panel, AnswerFor(frame));
    return true;
}

}  // namespace panelsim
