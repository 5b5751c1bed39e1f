#pragma once
// Diagnostic trace lines ("HalvoranLink: ..."). They go to stderr when the environment variable
// HALVORANLINK_TRACE is set, and to a hook that tests install to read them.

#include <functional>
#include <string_view>

namespace halvoranlink {

// printf-style; the line is formatted only when someone listens.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

using TraceHook = std::function<void(std::string_view line)>;
// Installs hook (empty = none); returns the previous one.
TraceHook SetTraceHook(TraceHook hook);

}  // namespace halvoranlink
