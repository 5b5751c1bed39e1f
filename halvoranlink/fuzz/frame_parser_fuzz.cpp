// Feeds arbitrary bytes from the panel's side through the frame parser and the application of
// frames to the mirror (with the state-update loop behind it), as the receive thread does.

#include <cstddef>
#include <cstdint>

#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/frameparser.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/memorytransport.h"
#include "halvoranlink/receivethread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parser alone, byte by byte, with a check of what it promises.
    halvoranlink::FrameParser parser(size > 0 && (data[0] & 1));
    for (size_t i = 0; i < size; ++i) {
        if (parser.Step(data[i]) != halvoranlink::ParseEvent::kFrame)
            continue;
        const halvoranlink::ParsedFrame& f = parser.frame();
        if (f.kind == halvoranlink::FrameKind::kData && f.dataLength > 0xFFFF - 9)
            __builtin_trap();
    }
    // The whole receive path into the library's mirror.
    static halvoranlink::MemoryTransport* link = new halvoranlink::MemoryTransport();
    // Log dump parts are fed far faster than a panel paces them.
    halvoranlink::SetEventLogPartPause(std::chrono::milliseconds(0));
    halvoranlink::Link().answerState.store(0);
    halvoranlink::ReceivePipeline pipeline;
    pipeline.Feed(data, size);
    link->ClearFrames();
    return 0;
}
