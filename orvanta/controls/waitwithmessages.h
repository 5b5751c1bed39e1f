#pragma once
// A wait of the user-interface thread that keeps handling its events: painting, timers and
// posted work go on, while key presses and releases and left-button presses and releases are
// thrown away, not kept for later.

#include "orvanta/platform/wintypes.h"

class QObject;

// Waits ms milliseconds; ends early when watched (if given) is destroyed.
void WaitWithMessages(DWORD ms, const QObject* watched = nullptr);
