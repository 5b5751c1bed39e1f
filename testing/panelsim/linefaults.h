#pragma once
// Faults of the line between the simulated panel and the library, as a long cable or a loose
// connector gives them: a chosen frame lost on its way (either way), bytes broken at a rate, or
// a line gone silent while the port stays open. The simulator passes everything it sends and
// receives through its LineFaults; with no fault set, bytes pass untouched and at once.
//
//   panel.faults().LoseToLibrary(panelsim::WireFrameOf(pd::kSTAT, 180));    // one answer lost
//   panel.faults().BreakToLibrary(panelsim::WireFrameOf(pd::kBUS_BSTAT, 8)); // a wrong sum
//   panel.faults().LoseToLibrary(panelsim::WireStates());                    // the states' answer
//   panel.faults().LoseToPanel([](const SimFrame& f) { return f.structure == 61; });
//   panel.faults().FlipBitsToPanel([](const SimFrame& f) { return f.structure == 0; });
//   panel.faults().BreakBytes(10000, seed);                                  // one byte in 10000
//   panel.faults().SetSilent(true);                                          // a cable pulled

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "testing/panelsim/panelframe.h"

namespace panelsim {

// A frame of the panel as it crosses the line: a data frame, or an ACK or NAK answer.
struct WireFrame {
    enum class Kind { kData, kAck, kNak };
    Kind kind = Kind::kData;
    SimFrame frame;  // a data frame's structure, offset, count and data
};

using WireMatch = std::function<bool(const WireFrame&)>;
using FrameMatch = std::function<bool(const SimFrame&)>;

// The panel's data frame into structure at offset (any count).
WireMatch WireFrameOf(uint8_t structure, uint16_t offset);
// The panel's 4-byte value frame that writes value into structure at offset (an armed step of
// an area's state, where the arming step before it passes).
WireMatch WireValueOf(uint8_t structure, uint16_t offset, uint32_t value);
// The panel's whole BUS_BSTAT: its answer to a request for the states.
WireMatch WireStates();
// The panel's ACK.
WireMatch WireAck();

class LineFaults {
public:
    // The next `times` frames of the panel that match are lost on their way to the library.
    void LoseToLibrary(WireMatch match, int times = 1);
    // The next `times` frames of the panel that match reach the library with their sum byte
    // changed, so that the library drops them as broken.
    void BreakToLibrary(WireMatch match, int times = 1);
    // The next `times` frames of the library that match never reach the panel.
    void LoseToPanel(FrameMatch match, int times = 1);
    // The next `times` frames of the library that match reach the panel with two data bits
    // changed whose changes cancel in the 8-bit sum (a bit set in one byte, the same bit
    // cleared in another), as a line can break them: the frame's sum holds, and only a check
    // of its content (a CRC) finds the damage.
    void FlipBitsToPanel(FrameMatch match, int times = 1);
    // From now on one byte in oneIn, either way, arrives broken (a bit pattern changed);
    // 0 breaks none. The same seed breaks the same bytes.
    void BreakBytes(unsigned oneIn, uint32_t seed);
    // A silent line passes nothing either way; the port stays open.
    void SetSilent(bool silent);

    // Frames lost so far (either way), frames broken and bytes broken at the rate.
    int FramesLost() const;
    int FramesBroken() const;
    size_t BytesBroken() const;

    // What of the panel's bytes reaches the library. A partial frame is held back while a loss
    // or a break of the panel's frames is armed, until it is whole and can be matched.
    std::vector<uint8_t> PassToLibrary(const uint8_t* bytes, size_t size);
    // What of the library's bytes reaches the panel, before it parses them.
    std::vector<uint8_t> PassToPanel(const uint8_t* bytes, size_t size);
    // Whether a whole frame of the library, parsed by the panel, is lost.
    bool LosesToPanel(const SimFrame& frame);
    // A whole frame of the library, parsed by the panel, with the bits flipped that a flip
    // armed for it changes.
    void FlipBitsOf(SimFrame& frame);

private:
    struct ToLibraryLoss {
        WireMatch match;
        int times;
        bool breaks;  // the frame passes with a wrong sum instead of being lost
    };
    enum class Fate { kPasses, kLost, kBroken };
    struct ToPanelLoss {
        FrameMatch match;
        int times;
    };

    void BreakLocked(std::vector<uint8_t>& bytes);
    // Takes the next of losses that matches frame (one time of it); true when one did.
    static bool TakeMatchLocked(std::vector<ToPanelLoss>& losses, const SimFrame& frame);
    // Moves the whole frames (and bytes outside frames) from pending_ into out, dropping lost ones.
    void CutPendingLocked(std::vector<uint8_t>& out);
    Fate FateLocked(const WireFrame& frame);

    mutable std::mutex lock_;  // guards everything below
    std::vector<ToLibraryLoss> toLibrary_;
    std::vector<ToPanelLoss> toPanel_;
    std::vector<ToPanelLoss> flipsToPanel_;
    std::vector<uint8_t> pending_;  // the panel's bytes held back while a loss is armed
    unsigned breakOneIn_ = 0;
    std::mt19937 random_;
    bool silent_ = false;
    int framesLost_ = 0;
    int framesBroken_ = 0;
    size_t bytesBroken_ = 0;
};

}  // namespace panelsim
