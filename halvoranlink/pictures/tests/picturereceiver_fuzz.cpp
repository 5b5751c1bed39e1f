// Any sequence of picture parts a panel could send, into a folder of its own: whatever comes,
// the folder holds at most the picture under its final name and one unfinished file, and the
// final name appears only for a transfer that ended in success.
//
// Input: records of a flag byte (bit 0: the last part, bit 1: close before the part), a
// length byte and that many part bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/pictures/picturereceiver.h"
#include "testing/fuzzing/runfolder.h"

namespace {

const std::string& Folder() { return fuzzing::RunFolder(); }

size_t Entries() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string final = Folder() + "~MIVO_temp.jpg";
    std::filesystem::remove(final);
    halvoranlink::PictureReceiver receiver;
    receiver.SetTarget(final);
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* part = data + at + 2;
        at += 2 + length;
        if (flags & 2)
            receiver.Close();
        const uint16_t offset = (flags & 1) ? uint16_t(length > 4 ? length - 4 : 0) : 0xFFFF;
        const auto outcome = receiver.HandlePart(offset, part, length);
        const bool stored = std::filesystem::exists(final);
        if (Entries() > 2)
            __builtin_trap();
        if (outcome.result == halvoranlink::PartResult::kFinished &&
            stored != (halvoranlink::LastLinkError() == LINK_ERROR_PICTURE_SUCCEEDED))
            __builtin_trap();
        std::filesystem::remove(final);
    }
    receiver.Close();
    if (Entries() != 0)
        __builtin_trap();
    return 0;
}
