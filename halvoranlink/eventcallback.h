#pragma once
// The program's event callback and the calls made of it. A program frees a callback (or what
// it talks to) as soon as it has replaced it, so a replacement waits until the callback it
// replaced has returned on every other thread; from then on that callback is never called.

#include "halvoranlink/HalvoranLink.h"

namespace halvoranlink {

// Keeps callback (nullptr = none) for every later event, then waits until no call of a
// callback set before it runs on another thread. It never waits for a call on its own thread
// (a callback that replaces itself, or whose export replaces it, goes on at once), and from
// inside a callback it does not wait for a callback that is itself waiting here, so two
// callbacks that replace the callback at once do not wait for each other.
//
// It takes no lock of the library besides its own, and the library calls the callback with
// none held, so a callback may call the exports while a replacement waits for it. A callback
// must not wait for the thread that replaces it.
void ReplaceEventCallback(PanelEventCallback callback);

// Calls the callback set now, when there is one.
void CallEventCallback(unsigned type, const char* text, int value);

}  // namespace halvoranlink
