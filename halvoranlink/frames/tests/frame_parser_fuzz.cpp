// Feeds arbitrary bytes from the panel's side through the frame parser and the application of
// frames to the mirror (with the state-update loop behind it), as the receive thread does.

#include <cstddef>
#include <cstdint>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/frames/frameparser.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/receivethread.h"
#include "halvoranlink/transport/memorytransport.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parsers and the pipeline hold a frame buffer of 64 KB each; they live across inputs,
    // and each input starts them at a frame's beginning.
    static halvoranlink::FrameParser frameParser(false);
    static halvoranlink::FrameParser modemParser(true);
    static halvoranlink::ReceivePipeline pipeline;
    // The parser alone, byte by byte, with a check of what it promises.
    halvoranlink::FrameParser& parser = size > 0 && (data[0] & 1) ? modemParser : frameParser;
    parser.Reset();
    for (size_t i = 0; i < size; ++i) {
        if (parser.Step(data[i]) != halvoranlink::ParseEvent::kFrame)
            continue;
        const halvoranlink::ParsedFrame& f = parser.frame();
        if (f.kind == halvoranlink::FrameKind::kData && f.dataLength > 0xFFFF - 9)
            __builtin_trap();
    }
    // The whole receive path into the library's mirror, with a callback set, so that live
    // events and log lines are formatted from what the frames wrote.
    static halvoranlink::MemoryTransport* link = new halvoranlink::MemoryTransport();
    SetCallbackFunction(&TouchEventText);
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
