// Feeds arbitrary bytes from the panel's side through the frame parser and the application of
// frames to the mirror (with the state-update loop behind it), as the receive thread does.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/transport/memorytransport.h"
#include "testing/fuzzing/fuzzflags.h"
#include "testing/fuzzing/runfolder.h"

namespace {

// Reads every character of an event's text, as the program would when it shows it.
volatile unsigned textSum = 0;
int TouchEventText(unsigned type, const char* text, int value) {
    if (type <= PANEL_EVENT_NEW_EVENT && text != nullptr)
        for (const char* c = text; *c != '\0'; ++c) textSum = textSum + unsigned(uint8_t(*c));
    textSum = textSum + unsigned(value);
    return 0;
}

}  // namespace

// Inputs of up to 12 KB: the largest frame a panel sends, the configuration's 10689 bytes,
// with the first byte and a frame after it; a log's or a picture's large parts fit as well
// (the seeds hold one of each). An input's cost grows with its frames, each applied with a
// state update behind it, not with their size; libFuzzer starts with short inputs and
// mutates a long seed at its own length.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::DefaultFlag(argc, argv, "-max_len=12288");
    // The picture parts that inputs hold go to the run's own folder.
    fuzzing::UseRunFolderAsTemporary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks a serial or TCP link's pipeline or a modem's, whose parser also
    // reads the modem's text answers. Each holds a frame buffer that lives across inputs; each
    // input starts it at a frame's beginning. After "NO CARRIER" a modem link is over and its
    // pipeline takes no more bytes, so the next modem input gets a new one.
    static halvoranlink::ReceivePipeline linkPipeline(false);
    static std::optional<halvoranlink::ReceivePipeline> modemPipeline;
    const bool modem = size > 0 && (data[0] & 1);
    if (modem && (!modemPipeline || modemPipeline->carrierLost()))
        modemPipeline.emplace(true);
    halvoranlink::ReceivePipeline& pipeline = modem ? *modemPipeline : linkPipeline;
    // The whole receive path into the library's mirror. Bit 1 of the first byte says whether
    // a callback is set: with one, live events and log lines are formatted from what the
    // frames wrote; without, the frames are applied alone. Formatting a whole dump's lines
    // costs more than the rest of an input, and eventtext_fuzz covers the formatter itself.
    static halvoranlink::MemoryTransport* link = new halvoranlink::MemoryTransport();
    SetCallbackFunction(size > 0 && (data[0] & 2) ? &TouchEventText : nullptr);
    // Log dump parts are fed far faster than a panel paces them.
    halvoranlink::SetEventLogPartPause(std::chrono::milliseconds(0));
    halvoranlink::Link().answerState.store(0);
    // A silence longer than the inter-byte time drops what the last input left unfinished.
    pipeline.Idle(halvoranlink::ReceivePipeline::Clock::time_point::max());
    pipeline.Feed(data, size);
    // What an input left behind that the next would build on: the frames sent, the event list
    // and a dump in progress. Each input starts from the same lists, and what it allocated is
    // freed before it ends (an input that keeps more than it frees is run again for a leak).
    link->ClearFrames();
    halvoranlink::ClearEventList();
    halvoranlink::ResetEventLogDump();
    return 0;
}
