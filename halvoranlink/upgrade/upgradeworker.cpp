#include "halvoranlink/upgrade/upgradeworker.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "halvoranlink/exportwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/upgrade/firmwarefile.h"
#include "halvoranlink/upgrade/firmwareheader.h"
#include "halvoranlink/upgrade/upgradetargets.h"
#include "paneldata/crc.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

using std::chrono::milliseconds;

constexpr int kTries = 3;
constexpr int32_t kAnswerRefused = 16;  // armed or in stay
constexpr milliseconds kSearchPause(2);
constexpr milliseconds kPartPause(1);

std::atomic<long long> answerTimeoutMs{20000};

// For the length of an upgrade: the 1000 ms timer stops and the answer state belongs to the
// upgrade; afterwards the timer runs again and nobody waits any more (a lost link's mark stays).
class UpgradeSession {
public:
    UpgradeSession() {
        SetLinkTimerEnabled(kKeypadTimer, false);
        // A lost link's mark stays, so that every wait of the upgrade ends at once.
        SetAnswerStateUnlessLost(kAnswerWaiting);
    }
    ~UpgradeSession() {
        SetAnswerStateUnlessLost(0);
        SetLinkTimerEnabled(kKeypadTimer, true);
    }
    UpgradeSession(const UpgradeSession&) = delete;
    UpgradeSession& operator=(const UpgradeSession&) = delete;
};

void Report(UpgradeProgressProc progress, size_t position, size_t total, int phase) {
    if (progress != nullptr)
        progress(int(position), int(total), phase);
}

HeaderProgress SearchProgress(UpgradeProgressProc progress) {
    if (progress == nullptr)
        return {};
    return [progress](int position, int total) {
        std::this_thread::sleep_for(kSearchPause);
        progress(position, total, 0);
    };
}

// The panel's answer to a frame after its tries: the answer state, and whether the last
// try's write went out (a failed write leaves the transport's error).
struct FrameAnswer {
    int32_t state = kAnswerWaiting;
    bool written = false;
};

// Sends one frame and waits for the panel's answer (an ACK or a NAK), up to tries times while
// the answer is neither an acknowledgement nor a refusal and the link stands.
FrameAnswer SendAndWait(uint8_t structure, uint16_t offset, const uint8_t* data, uint16_t length,
                        uint16_t count, int tries) {
    FrameAnswer result;
    for (int t = 0; t < tries; ++t) {
        if (!SetAnswerStateUnlessLost(kAnswerWaiting))
            break;
        result.written = SendLinkFrame(structure, offset, length, data, count);
        if (!result.written)
            break;
        WaitWithPump(milliseconds(answerTimeoutMs.load()),
                     [] { return Link().answerState.load() != kAnswerWaiting; });
        const int32_t answer = Link().answerState.load();
        if (answer == 0 || answer == kAnswerRefused || answer == kAnswerLinkLost ||
            WaitEndedByDisconnect())
            break;
    }
    result.state = Link().answerState.load();
    return result;
}

// The last error of a frame the panel did not acknowledge: part (from 1) of parts, or the
// check-sum when part is 0; no answer at all, or a NAK with its code. A failed write keeps the
// transport's error and a lost link its own.
void ReportUnacknowledged(const FrameAnswer& answer, size_t part, size_t parts) {
    if (!answer.written || answer.state == kAnswerLinkLost)
        return;
    const bool nak = answer.state != kAnswerWaiting;
    if (part == 0 && nak)
        SetLinkError(LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 1, int(answer.state));
    else if (part == 0)
        SetLinkError(LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED, 0);
    else if (nak)
        SetLinkError(LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED, 1, int(part), int(parts),
                     int(answer.state));
    else
        SetLinkError(LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED, 0, int(part), int(parts));
}

// Where step 7 ended: the answer to the last part sent, that part's number, and the position
// the panel acknowledged (the three steps before, then each part's bytes).
struct PartsSent {
    FrameAnswer answer{0, true};
    size_t part = 0;
    size_t acknowledged = 2;
};

// Step 7: the parts in turn, each tried up to three times, until one is not acknowledged.
PartsSent SendParts(const UpgradeTarget& target, const std::vector<uint8_t>& image, size_t size,
                    UpgradeProgressProc progress) {
    PartsSent sent;
    for (size_t offset = 0; offset < size; offset += kUpgradePartSize, ++sent.part) {
        const size_t length = std::min(kUpgradePartSize, size - offset);
        sent.answer =
            SendAndWait(target.uploadStructure, uint16_t(sent.part), image.data() + offset,
                        uint16_t(length), uint16_t(length), kTries);
        if (sent.answer.state != 0)
            break;
        sent.acknowledged = offset + length + 2;
        Report(progress, sent.acknowledged, size + 3, sent.part == 0 ? 1 : 2);
        std::this_thread::sleep_for(kPartPause);
        PumpOneMessage();
    }
    return sent;
}

// Steps 6 to 9 of the upload; returns kUpgradeDone, or 3 or 4 with the last error set.
int UploadImage(const UpgradeTarget& target, const std::vector<uint8_t>& image,
                UpgradeProgressProc progress) {
    size_t size = image.size();
    Report(progress, 0, size + 3, 1);
    if ((target.type == 0 || target.type == 1) && size > 0)
        size -= 1;  // the last byte read is not sent to these targets
    Report(progress, 1, size + 3, 1);
    const uint32_t crc =
        paneldata::CalcCrc32(0, paneldata::kCfgCrc32Polynomial, image.data(), int(size));
    Report(progress, 2, size + 3, 1);
    const size_t parts = (size + kUpgradePartSize - 1) / kUpgradePartSize;
    PartsSent sent = SendParts(target, image, size, progress);
    int result = kUpgradeNoAnswer;
    if (sent.answer.state == 0) {
        uint8_t bytes[4];
        paneldata::Store32(bytes, crc);
        const FrameAnswer answer =
            SendAndWait(target.uploadStructure, 0, bytes, sizeof bytes, 0, 1);
        if (answer.state == 0) {
            sent.acknowledged = size + 3;
            result = kUpgradeDone;
        } else {
            ReportUnacknowledged(answer, 0, parts);
        }
    } else if (sent.answer.state == kAnswerRefused) {
        SetLinkError(LINK_ERROR_UPGRADE_WHEN_ARMED);
        result = kUpgradeArmed;
    } else {
        ReportUnacknowledged(sent.answer, sent.part + 1, parts);
    }
    // A failed upload ends where the panel's acknowledgements ended.
    Report(progress, sent.acknowledged, size + 3, 2);
    return result;
}

int CheckedUpgrade(const UpgradeTarget& target, const char* file, int skipHeaderCheck,
                   UpgradeProgressProc progress) {
    std::vector<uint8_t> image;
    if (const int failed = ReadFirmwareFile(file, target.maxImageSize, image))
        return failed;
    const HeaderProgress headerProgress = SearchProgress(progress);
    const size_t walk = FindFirmwareHeader(image.data(), image.size(), target, headerProgress);
    if (walk == kNoHeader) {
        SetLinkError(LINK_ERROR_FIRMWARE_INVALID);
        return kUpgradeNoPlatform;
    }
    if (const int unsuitable = CheckFirmwareHeader(image.data(), image.size(), walk, target,
                                                   skipHeaderCheck != 0, headerProgress)) {
        SetLinkError(LINK_ERROR_FIRMWARE_UNSUITABLE);
        return unsuitable;
    }
    const int result = UploadImage(target, image, progress);
    if (LinkLost()) {
        // The loss's own error (with its cause), also where a failed write took its place.
        RepeatLinkLossError();
        return kUpgradeNoAnswer;
    }
    return result;
}

}  // namespace

int UpgradeWorker(int type, const char* file, int skipHeaderCheck, UpgradeProgressProc progress) {
    if (RefusedOnLibraryThread())
        return kUpgradeNoAnswer;
    const DisconnectWatch watch;
    ClearLinkError();
    const UpgradeTarget* target = FindUpgradeTarget(type);
    if (target == nullptr) {
        SetLinkError(LINK_ERROR_UNKNOWN_UPGRADE);
        return kUpgradeNoAnswer;
    }
    // Without a link no part could be sent: the file is not read at all.
    if (!RequireLink())
        return kUpgradeNoAnswer;
    if (LinkLost()) {
        RepeatLinkLossError();
        return kUpgradeNoAnswer;
    }
    UpgradeSession session;
    const int result = CheckedUpgrade(*target, file, skipHeaderCheck, progress);
    if (result != kUpgradeDone && watch.disconnected()) {
        SetLinkError(LINK_ERROR_DISCONNECTED);
        return kUpgradeNoAnswer;
    }
    return result;
}

void SetUpgradeAnswerTimeout(milliseconds timeout) { answerTimeoutMs.store(timeout.count()); }

}  // namespace halvoranlink
