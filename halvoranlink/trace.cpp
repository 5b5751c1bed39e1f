/*
 * Formats printf-style trace lines and hands each one to stderr, to an installed hook or to both.
 * An atomic flag kept in step with the hook lets a call without a listener return before it
 * formats anything or takes the lock.
 */
#include "halvoranlink/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "halvoranlink/libraryobject.h"

namespace halvoranlink {

namespace {

// Guards the hook.
std::mutex& HookLock() {
    static std::mutex& lock = LibraryObject<std::mutex>();
    return lock;
}

TraceHook& Hook() {
    static TraceHook& hook = LibraryObject<TraceHook>();
    return hook;
}

std::atomic<bool> hookSet{false};

bool TraceToStderr() {
    static const bool enabled = std::getenv("HALVORANLINK_TRACE") != nullptr;
    return enabled;
}

}  // namespace

void Trace(const char* format, ...) {
    const bool toStderr = TraceToStderr();
    if (!toStderr && !hookSet.load())
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (toStderr)
        std::fputs(line, stderr);
    // The hook runs with this lock held, so it must not call Trace or SetTraceHook itself.
    std::lock_guard<std::mutex> guard(HookLock());
    if (Hook())
        Hook()(line);
}

TraceHook SetTraceHook(TraceHook hook) {
    std::lock_guard<std::mutex> guard(HookLock());
    TraceHook previous = std::move(Hook());
    Hook() = std::move(hook);
    hookSet.store(static_cast<bool>(Hook()));
    return previous;
}

}  // namespace halvoranlink
