/*
 * Polls every 2 ms on its own thread and hangs the line up once the stored count is no longer 0.
 */
#include "orvanta/tests/hangupwhenstored.h"

#include <chrono>

HangUpWhenStored::HangUpWhenStored(panelsim::PanelSimulator& panel,
                                   const panelsim::PanelCommands& commands)
    : m_thread([this, &panel, &commands] {
          while (!m_stop.load() && commands.ConfigurationsStored() == 0)
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
          if (m_stop.load())
              return;
          panel.Hangup();
          m_hungUp.store(true);
      }) {}

HangUpWhenStored::~HangUpWhenStored() {
    // Set before the join, which would otherwise never return if nothing is stored.
    m_stop.store(true);
    m_thread.join();
}
