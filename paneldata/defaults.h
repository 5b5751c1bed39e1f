#pragma once
// The factory-default configuration and the reset of the panel states.

#include <cstdint>

namespace paneldata {

// The end marker every configuration image carries at cfg::end_marker.
inline constexpr uint32_t kCfgEndMarker = 0xAAAA5555;

// The host of the maker's cloud relay that the factory configuration names (a build setting).
extern const char* const kCloudHostName;

// Writes the factory default of every configuration field through CurrentCfg into an image the
// caller has zeroed; fields it does not name stay 0.
void SetDefaultConfiguration();
// Builds the complete default image (defaults, names, end marker, CRC) in DefaultCfgImage and
// leaves CurrentCfg pointing at it.
void ResetConfigToDefaults();
// Returns STAT, BUS_BSTAT and KSTAT to the idle state of a panel just reached, sets this
// keypad's number from LSTAT and points CurrentCfg at the live CFG. LSTAT, LOG and the event
// structures are left as they are.
void ResetPanelStates();

// Hooks of the state reset; neither deliverable gives them any behaviour.
void OnPanelStateReset(uint16_t value);
void OnPanelStateResetDone();

}  // namespace paneldata
