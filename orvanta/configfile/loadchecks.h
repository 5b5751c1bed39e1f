#pragma once
// The change checks after New, Open and the check of a loaded file while a panel is
// connected: the configuration is compared with the copy taken just before it was replaced,
// and the panel is asked to restart its network, update its IP settings or CAN bus, or raise
// delinquency alarms where the new configuration calls for it.

#include <cstdint>

#include "paneldata/structures.h"

class CConfigModeDlg;

// The configuration as it was before the last New, Open or check while connected.
extern uint8_t ConfigBeforeLoad[paneldata::kCfgSize];

// Copies the working image into ConfigBeforeLoad.
void KeepConfigBeforeLoad();
// The three checks in their order.
void RunAfterLoadChecks(CConfigModeDlg* dlg);
