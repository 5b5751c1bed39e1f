/*
 * Replaces the real link by a recording: written bytes are kept in memory and reads yield nothing.
 * Constructing a MemoryTransport installs the transport and marks the link connected, and
 * destroying it takes both back. The recording is one for the process, so instances share it and
 * each construction empties it. Incoming bytes go through Receive straight into the pipeline, not
 * through the transport's read.
 */
#include "halvoranlink/transport/memorytransport.h"

#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/frames/frameparser.h"
#include "halvoranlink/libraryobject.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkmodel.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/transport/transport.h"

namespace halvoranlink {

namespace {

struct Recording {
    std::mutex lock;  // guards written and writeFails; writes come from any thread
    std::vector<uint8_t> written;
    bool writeFails = false;
};

Recording& Record() {
    static Recording& recording = LibraryObject<Recording>();
    return recording;
}

int MemoryOpen(int&, const char*, const char*) { return kOpenConnected; }
int MemoryAvailable() { return 0; }
int MemoryRead(uint8_t*, unsigned) { return 0; }

bool MemoryWrite(const uint8_t* data, unsigned size) {
    std::unique_lock<std::mutex> guard(Record().lock);
    if (Record().writeFails) {
        // Released before SetLinkError, so that nothing it sets off can block on this lock.
        guard.unlock();
        SetLinkError(LINK_ERROR_SEND, 3);
        return false;
    }
    Record().written.insert(Record().written.end(), data, data + size);
    return true;
}

void MemoryClose() {}

const LinkTransport kMemoryTransport = {
    .name = "memory",
    .open = MemoryOpen,
    .available = MemoryAvailable,
    .read = MemoryRead,
    .write = MemoryWrite,
    .close = MemoryClose,
    .wait = nullptr,
    .descriptor = nullptr,
    .dial = nullptr,
    .lossCause = nullptr,
};

}  // namespace

// Takes the first four bytes at most, lowest first: 34 12 gives 0x1234. No data gives 0, and a
// fifth byte is ignored.
uint32_t RecordedFrame::value() const {
    uint32_t v = 0;
    for (size_t i = 0; i < data.size() && i < 4; ++i)
        v |= uint32_t(data[i]) << (8 * i);
    return v;
}

MemoryTransport::MemoryTransport(bool resetModel) {
    ClearFrames();
    SetWriteFails(false);
    SetTransportOverride(&kMemoryTransport);
    SetActiveTransport(&kMemoryTransport);
    if (resetModel)
        ResetLinkModel();
    Link().limitedAccess.store(false);
    Link().answerState.store(0);
    // Set last, when the transport and the other states are in place; the destructor clears it
    // first for the same reason.
    Link().connected.store(true);
}

MemoryTransport::~MemoryTransport() {
    Link().connected.store(false);
    Link().limitedAccess.store(false);
    SetActiveTransport(nullptr);
    SetTransportOverride(nullptr);
}

std::vector<RecordedFrame> MemoryTransport::Frames() const {
    const std::vector<uint8_t> bytes = Bytes();
    std::vector<RecordedFrame> frames;
    FrameParser parser;
    for (uint8_t b : bytes) {
        // Each call parses a copy of the whole recording with a fresh parser, so writes may go on
        // meanwhile, and bytes that complete no frame are left out.
        if (parser.Step(b) != ParseEvent::kFrame)
            continue;
        const ParsedFrame& f = parser.frame();
        frames.push_back({f.structure, f.offset, f.count, {f.data, f.data + f.dataLength}});
    }
    return frames;
}

std::vector<uint8_t> MemoryTransport::Bytes() const {
    std::lock_guard<std::mutex> guard(Record().lock);
    return Record().written;
}

void MemoryTransport::ClearFrames() {
    std::lock_guard<std::mutex> guard(Record().lock);
    Record().written.clear();
}

void MemoryTransport::SetWriteFails(bool fails) {
    std::lock_guard<std::mutex> guard(Record().lock);
    Record().writeFails = fails;
}

void MemoryTransport::SetLimitedAccess(bool limited) {
    Link().limitedAccess.store(limited);
    Link().answerState.store(limited ? 5 : 0);
}

void MemoryTransport::Receive(const std::vector<uint8_t>& bytes) {
    pipeline_.Feed(bytes.data(), bytes.size());
}

}  // namespace halvoranlink
