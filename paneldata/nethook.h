#pragma once
// The hook that a device or field write calls while the panel's network is online. It has no
// behaviour; both deliverables call it at the same points.

namespace paneldata {

void NetEventHook(int structure, int field, int kind, int element, int value, int reserved);
// Calls NetEventHook with these arguments when STAT Net_Online is set.
void NetEventHookIfOnline(int structure, int field, int kind, int element, int value);

}  // namespace paneldata
