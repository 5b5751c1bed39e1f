#pragma once
// A slow panel: the requests of the program that match are taken (the simulator records them)
// but reach the panel's behaviours only when released, which then answer them as usual.
//
//   HeldFrames held(*panel, [](const panelsim::SimFrame& f) { return f.structure == 27; });
//   ...                                      // the program waits for the answer
//   held.Release();                          // the panel answers now

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "testing/panelsim/panelsimulator.h"

class HeldFrames {
public:
    using Match = std::function<bool(const panelsim::SimFrame&)>;

    // Chains in front of panel's frame hook, and puts that hook back when it goes; panel and
    // the behaviours chained to must outlive it.
    HeldFrames(panelsim::PanelSimulator& panel, Match match);
    ~HeldFrames();
    HeldFrames(const HeldFrames&) = delete;
    HeldFrames& operator=(const HeldFrames&) = delete;

    // Frames held so far and not released.
    size_t Held() const;
    // The held frames go on to the panel's behaviours; later frames are no longer held.
    void Release();

private:
    bool OnFrame(panelsim::PanelSimulator& panel, const panelsim::SimFrame& frame);
    // What the panel does with a frame once it is let through.
    void PassOn(const panelsim::SimFrame& frame);

    panelsim::PanelSimulator& panel_;
    panelsim::PanelSimulator::FrameHook next_;
    Match match_;
    mutable std::mutex lock_;  // guards held_ and holding_
    std::vector<panelsim::SimFrame> held_;
    bool holding_ = true;
};
