#pragma once
// A panel killed in the middle of a send: from a thread of its own, the panel's line hangs up
// as soon as the panel has stored a configuration image (before it could acknowledge it, with
// the simulator's acknowledgeConfiguration off).

#include <atomic>
#include <thread>

#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

class HangUpWhenStored {
public:
    // panel and commands must outlive the object; it stops waiting when it goes.
    HangUpWhenStored(panelsim::PanelSimulator& panel, const panelsim::PanelCommands& commands);
    ~HangUpWhenStored();
    HangUpWhenStored(const HangUpWhenStored&) = delete;
    HangUpWhenStored& operator=(const HangUpWhenStored&) = delete;

    bool HungUp() const { return m_hungUp.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungUp{false};
    std::thread m_thread;
};
