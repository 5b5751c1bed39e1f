#pragma once
// The hook that a field write calls while the panel's network is online. It has no behaviour.

namespace halvoranlink {

void NetEventHook(int structure, int field, int kind, int element, int value, int reserved);
// Calls NetEventHook with these arguments when STAT Net_Online is set.
void NetEventHookIfOnline(int structure, int field, int kind, int element, int value);

}  // namespace halvoranlink
