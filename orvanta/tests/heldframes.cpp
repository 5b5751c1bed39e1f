/*
 * Queues matching frames in a hook placed before the panel's earlier one, and hands them on in
 * arrival order at Release.
 */
#include "orvanta/tests/heldframes.h"

#include <utility>

HeldFrames::HeldFrames(panelsim::PanelSimulator& panel, Match match)
    : panel_(panel), next_(panel.frameHook()), match_(std::move(match)) {
    panel_.SetFrameHook([this](panelsim::PanelSimulator& p, const panelsim::SimFrame& frame) {
        return OnFrame(p, frame);
    });
}

HeldFrames::~HeldFrames() {
    // Frames still held are dropped here, not passed on.
    panel_.SetFrameHook(next_);
}

size_t HeldFrames::Held() const {
    std::lock_guard<std::mutex> guard(lock_);
    return held_.size();
}

void HeldFrames::Release() {
    std::vector<panelsim::SimFrame> frames;
    {
        std::lock_guard<std::mutex> guard(lock_);
        holding_ = false;
        frames.swap(held_);
    }
    // Passed on after the lock is freed, so a behaviour may call Held or bring in another frame
    // without blocking on the mutex.
    for (const panelsim::SimFrame& frame : frames) PassOn(frame);
}

bool HeldFrames::OnFrame(panelsim::PanelSimulator& panel, const panelsim::SimFrame& frame) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (holding_ && match_(frame)) {
            held_.push_back(frame);
            return true;
        }
    }
    // With no earlier hook the frame counts as not taken.
    return next_ && next_(panel, frame);
}

void HeldFrames::PassOn(const panelsim::SimFrame& frame) {
    // A frame no behaviour takes is a write the panel stores.
    if (!(next_ && next_(panel_, frame)))
        panel_.model().ApplyWrite(frame);
}
