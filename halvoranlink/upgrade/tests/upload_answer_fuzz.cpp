// Whatever the panel sends while a firmware upload runs, through the receive path into the
// upload's waits: an RF module image of eight parts, uploaded over a transport in memory, each
// turn of the caller's message pump (one per turn of an answer's wait, one after each part
// acknowledged) bringing the next slice of the panel's bytes. Whatever comes, the upload ends
// with 0, 3 or 4 and the error that says why, sends a part only after the one before it was
// acknowledged and none more than three times, closes with the image's CRC only after the
// last part, and reports done only when the panel acknowledged that CRC.
//
// Input: slices, each a length byte and that many bytes; turns past the input bring nothing,
// so each wait left runs out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/transport/memorytransport.h"
#include "halvoranlink/upgrade/tests/firmwarebuilder.h"
#include "halvoranlink/upgrade/upgradeworker.h"
#include "paneldata/crc.h"
#include "testing/fuzzing/runfolder.h"

namespace {

constexpr int kRfModule = 5;
constexpr uint8_t kUploadStructure = 49;
constexpr size_t kImageSize = 63600;  // eight parts, the header at the search start
constexpr size_t kParts = 8;
constexpr int kTries = 3;

// The input of the run in progress, and the progress it reported.
struct Run {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int lastPosition = -1;
    int lastTotal = -1;
};
Run run;
// The panel's bytes into the library as the receive thread would put them, on the waiting
// thread; one per input, so that no frame of one input is finished by the next.
std::optional<halvoranlink::ReceivePipeline> pipeline;

// One turn of the pump: the next slice of the input, from the panel.
void FeedSlice() {
    if (run.at >= run.size)
        return;
    const size_t length = std::min<size_t>(run.data[run.at], run.size - run.at - 1);
    pipeline->Feed(run.data + run.at + 1, length);
    run.at += 1 + length;
}

int RecordProgress(int position, int total, int phase) {
    if (position < 0 || position > total)
        __builtin_trap();
    // The upload's positions only grow; the header search counts its own.
    if (phase != 0 && run.lastTotal == total && position < run.lastPosition)
        __builtin_trap();
    run.lastPosition = position;
    run.lastTotal = total;
    return 0;
}

// The image uploaded, written once into the run's folder.
struct Image {
    std::vector<uint8_t> bytes;
    std::string path;
    uint32_t crc = 0;
};

const Image& TheImage() {
    static const Image image = [] {
        Image made;
        made.bytes =
            upgradetest::MakeFirmware(kImageSize, 63488, upgradetest::SuitingHeader(kRfModule));
        made.path = fuzzing::RunFolder() + "rf.bin";
        std::ofstream(made.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(made.bytes.data()),
                   std::streamsize(made.bytes.size()));
        made.crc = paneldata::CalcCrc32(0, paneldata::kCfgCrc32Polynomial, made.bytes.data(),
                                        int(made.bytes.size()));
        return made;
    }();
    return image;
}

std::string ErrorText() {
    char text[256] = "";
    GetErrorString(text, sizeof text);
    return text;
}

// The upload's frames in the order sent: part after part, each at most three times, the CRC
// only after the last part and at most once. Returns the parts sent and whether the CRC was.
size_t CheckUploadFrames(const std::vector<halvoranlink::RecordedFrame>& frames, bool& crcSent,
                         uint32_t& crc) {
    size_t next = 0;  // the part that may come next, besides the one before it again
    int tries = 0;
    crcSent = false;
    for (const halvoranlink::RecordedFrame& f : frames) {
        if (f.structure != kUploadStructure)
            continue;
        if (crcSent)
            __builtin_trap();  // nothing after the CRC
        if (f.count == 0) {
            if (next != kParts || f.data.size() != 4)
                __builtin_trap();
            crcSent = true;
            crc = f.value();
            continue;
        }
        if (f.offset == next) {
            ++next;
            tries = 1;
        } else if (next == 0 || f.offset != next - 1 || ++tries > kTries) {
            __builtin_trap();
        }
    }
    return next;
}

void CheckOutcome(int result, size_t parts, bool crcSent, uint32_t crc) {
    const int error = GetErrorString(nullptr, 0);
    const std::string text = ErrorText();
    switch (result) {
        case 0:
            if (!crcSent || crc != TheImage().crc)
                __builtin_trap();
            if (error == LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED ||
                error == LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED)
                __builtin_trap();
            break;
        case 3: {
            if (crcSent ? error != LINK_ERROR_UPGRADE_CRC_UNACKNOWLEDGED
                        : error != LINK_ERROR_UPGRADE_PART_UNACKNOWLEDGED)
                __builtin_trap();
            char part[32];
            std::snprintf(part, sizeof part, "part %zu of %zu!", parts, kParts);
            if (!crcSent && text.find(part) == std::string::npos)
                __builtin_trap();
            break;
        }
        case 4:
            if (error != LINK_ERROR_UPGRADE_WHEN_ARMED || crcSent)
                __builtin_trap();
            break;
        default:
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Picture parts nobody asked for go to the temporary folder: the run's own.
    fuzzing::UseRunFolderAsTemporary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static halvoranlink::MemoryTransport* link = new halvoranlink::MemoryTransport();
    const Image& image = TheImage();
    // Each wait has one turn: its first sleep of 1 ms outlasts it.
    halvoranlink::SetUpgradeAnswerTimeout(std::chrono::milliseconds(1));
    halvoranlink::SetEventLogPartPause(std::chrono::milliseconds(0));
    SetMessagePumpFunction(&FeedSlice);
    run = Run{data, size, 0, -1, -1};
    pipeline.emplace(false);
    link->ClearFrames();
    halvoranlink::Link().answerState.store(0);

    const int result = UpgradeRFModule(image.path.c_str(), 0, &RecordProgress);

    bool crcSent = false;
    uint32_t crc = 0;
    const size_t parts = CheckUploadFrames(link->Frames(), crcSent, crc);
    CheckOutcome(result, parts, crcSent, crc);
    if (halvoranlink::Link().answerState.load() != 0)
        __builtin_trap();  // nobody waits any more
    // What an input left behind that the next would build on (as in frame_parser_fuzz).
    SetMessagePumpFunction(nullptr);
    pipeline.reset();
    halvoranlink::ClearEventList();
    halvoranlink::ResetEventLogDump();
    return 0;
}
