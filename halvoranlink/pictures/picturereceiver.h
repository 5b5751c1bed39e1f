#pragma once
// Assembly of a camera picture from the parts the panel sends as message 51.
//
// Part: byte 0 the zone, bytes 1-2 the CRC-16/CMS of the whole picture (little-endian), byte 3
// the status (255 camera busy, 254 picture damaged in the panel), then the picture bytes. The
// frame's offset field is 0xFFFF for every part but the last, which carries the picture's
// total length; offset 0 with status 255 or 254 is a status message without picture bytes.
//
// The receive thread hands parts in; CancelPictsReqCPIR and the link close end a transfer from
// the user-interface thread. The outcome of a transfer is left in the last error.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "halvoranlink/pictures/picturefile.h"

namespace halvoranlink {

inline constexpr size_t kPictureHeaderSize = 4;
inline constexpr uint16_t kMorePictureParts = 0xFFFF;
inline constexpr uint8_t kStatusCameraBusy = 255;
inline constexpr uint8_t kStatusPictureDamaged = 254;
// The total length travels in the 16-bit offset field.
inline constexpr uint32_t kMaxPictureSize = 0xFFFF;

enum class PartResult {
    kDropped,         // too short, or no file could be created: nothing more is done
    kCameraBusy,      // status message: the camera is busy
    kPictureDamaged,  // status message: the panel's copy is damaged (last error 186)
    kStored,          // a part that more parts follow
    kFinished,        // the last part: the transfer ended (last error 187 to 190)
};

struct PartOutcome {
    PartResult result = PartResult::kDropped;
    uint8_t zone = 0;
};

// How long a transfer under way waits for its next part (scaled for tests by LinkWait).
inline constexpr std::chrono::milliseconds kPicturePartWait{10000};

// One transfer under way.
struct PictureTransfer {
    std::unique_ptr<PictureFile> file;  // null once the picture cannot be used
    uint32_t received = 0;              // picture bytes in this transfer
    uint16_t crc = 0xFFFF;
    bool writeFailed = false;
    uint8_t zone = 0;                               // of the part that started it
    std::chrono::steady_clock::time_point lastPart;  // when its last part came
};

class PictureReceiver {
public:
    // The final path of the files opened from now on (a transfer under way keeps its own).
    void SetTarget(std::string path);
    std::string Target() const;

    PartOutcome HandlePart(uint16_t offset, const uint8_t* data, size_t length);
    // Ends a transfer under way; its unfinished file is removed.
    void Close();
    // Ends a transfer whose last part came wait or longer before now: its unfinished file is
    // removed and the last error becomes 226. Returns its zone; nothing when none ended.
    std::optional<uint8_t> EndSilentTransfer(std::chrono::steady_clock::time_point now,
                                             std::chrono::milliseconds wait);
    bool Receiving() const;

private:
    bool StartLocked(uint8_t zone);
    void StoreLocked(const uint8_t* bytes, size_t size);
    void FinishLocked(uint16_t total, uint16_t crc, uint8_t zone);

    mutable std::mutex lock_;  // guards target_ and transfer_; taken by no one else inside
    std::string target_;
    std::optional<PictureTransfer> transfer_;
};

// The library's one receiver.
PictureReceiver& Pictures();

}  // namespace halvoranlink
