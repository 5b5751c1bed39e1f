/*
 * Assembles a picture from its parts and records how it ended as the link error. The first part
 * opens a transfer, each further one adds to its file, byte count and running checksum, and the
 * last one has these compared with the panel's values before the file is committed. One lock
 * guards the target path and the transfer, so requests, parts and the silence check can come from
 * different threads.
 */
#include "halvoranlink/pictures/picturereceiver.h"

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/pictures/picturepath.h"
#include "paneldata/crc.h"

namespace halvoranlink {

namespace {

// Variants of the file error: the file could not be created, or not written whole.
constexpr int kCannotCreate = 0;
constexpr int kCannotWrite = 1;
// The system's message is cut to this length in the error text.
constexpr size_t kMaxSystemMessage = 1024;

void SetFileError(int variant, std::string message) {
    if (message.size() > kMaxSystemMessage)
        message.resize(kMaxSystemMessage);
    SetLinkError(LINK_ERROR_PICTURE_FILE, variant, message.c_str());
}

}  // namespace

void PictureReceiver::SetTarget(std::string path) {
    std::lock_guard<std::mutex> guard(lock_);
    target_ = std::move(path);
}

std::string PictureReceiver::Target() const {
    std::lock_guard<std::mutex> guard(lock_);
    return target_;
}

bool PictureReceiver::Receiving() const {
    std::lock_guard<std::mutex> guard(lock_);
    return transfer_.has_value();
}

// Destroying the transfer destroys its uncommitted file, which deletes the temporary one. The
// target path stays for the next transfer.
void PictureReceiver::Close() {
    std::lock_guard<std::mutex> guard(lock_);
    transfer_.reset();
}

std::optional<uint8_t> PictureReceiver::EndSilentTransfer(std::chrono::steady_clock::time_point now,
                                                          std::chrono::milliseconds wait) {
    std::lock_guard<std::mutex> guard(lock_);
    // Each stored part renews lastPart, so the wait measures the gap since the latest part, not
    // the length of the whole transfer.
    if (!transfer_ || now - transfer_->lastPart < wait)
        return std::nullopt;
    const uint8_t zone = transfer_->zone;
    transfer_.reset();
    SetLinkError(LINK_ERROR_PICTURE_INCOMPLETE, 0, int(zone),
                 int(std::chrono::duration_cast<std::chrono::seconds>(kPicturePartWait).count()));
    return zone;
}

PartOutcome PictureReceiver::HandlePart(uint16_t offset, const uint8_t* data, size_t length) {
    // A part without its whole header carries nothing that can be trusted.
    if (data == nullptr || length < kPictureHeaderSize)
        return {PartResult::kDropped, 0};
    const uint8_t zone = data[0];
    // Low byte first: 0x34 then 0x12 gives 0x1234.
    const uint16_t crc = uint16_t(data[1] | data[2] << 8);
    const uint8_t status = data[3];
    // The two status messages hold no picture bytes; they return before the lock and leave a
    // transfer under way as it is.
    if (offset == 0 && status == kStatusCameraBusy)
        return {PartResult::kCameraBusy, zone};
    if (offset == 0 && status == kStatusPictureDamaged) {
        SetLinkError(LINK_ERROR_PICTURE_CRC);
        return {PartResult::kPictureDamaged, zone};
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (!transfer_ && !StartLocked(zone))
        return {PartResult::kDropped, zone};
    transfer_->lastPart = std::chrono::steady_clock::now();
    StoreLocked(data + kPictureHeaderSize, length - kPictureHeaderSize);
    // Any other offset marks the last part and is itself the picture's total length.
    if (offset == kMorePictureParts)
        return {PartResult::kStored, zone};
    FinishLocked(offset, crc, zone);
    return {PartResult::kFinished, zone};
}

// The Locked methods expect the caller to hold lock_; taking it again here would deadlock, as it
// is not recursive.
bool PictureReceiver::StartLocked(uint8_t zone) {
    if (target_.empty())  // parts nobody asked for still go to the temporary folder
        target_ = *PicturePath(nullptr, nullptr);
    std::string error;
    std::unique_ptr<PictureFile> file = PictureFile::Create(target_, error);
    if (!file) {
        SetFileError(kCannotCreate, error);
        return false;
    }
    // Made only after the file exists, so a failed creation leaves no transfer open.
    transfer_.emplace();
    transfer_->file = std::move(file);
    transfer_->zone = zone;
    return true;
}

void PictureReceiver::StoreLocked(const uint8_t* bytes, size_t size) {
    PictureTransfer& t = *transfer_;
    // Counted in 32 bits while the panel's total has 16, so 70000 received bytes cannot wrap round
    // and match a total of 4464.
    t.received += uint32_t(size);
    t.crc = paneldata::CalcCrc16(t.crc, bytes, int(size));
    if (!t.file)
        return;
    // More than a picture can hold is a wrong length: the rest is counted, not stored.
    if (t.received > kMaxPictureSize) {
        t.file.reset();
        return;
    }
    std::string error;
    if (!t.file->Append(bytes, size, error)) {
        SetFileError(kCannotWrite, error);
        t.writeFailed = true;
        t.file.reset();
    }
}

void PictureReceiver::FinishLocked(uint16_t total, uint16_t crc, uint8_t zone) {
    // Moved out first, so that every return below leaves the receiver ready for a new transfer and
    // deletes a file that was not committed.
    PictureTransfer t = std::move(*transfer_);
    transfer_.reset();
    if (t.writeFailed)
        return;  // the write error stays the outcome
    // Checked before the checksum, so a lost part is reported as a wrong length rather than as a
    // checksum mismatch.
    if (t.received != total) {
        SetLinkError(LINK_ERROR_PICTURE_LENGTH, 0, int(zone));
        return;
    }
    if (t.crc != crc) {
        SetLinkError(LINK_ERROR_PICTURE_CRC_VALUES, 0, unsigned(t.crc), unsigned(crc));
        return;
    }
    std::string error;
    if (!t.file || !t.file->Commit(error)) {
        SetFileError(kCannotWrite, error);
        return;
    }
    SetLinkError(LINK_ERROR_PICTURE_SUCCEEDED, 0, int(zone));
}

PictureReceiver& Pictures() {
    static PictureReceiver& receiver = LibraryObject<PictureReceiver>();
    return receiver;
}

}  // namespace halvoranlink
