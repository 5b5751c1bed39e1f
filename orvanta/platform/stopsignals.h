#pragma once
// The signals that ask a program to end: SIGTERM (a session that ends, kill), SIGINT (Ctrl+C
// in its terminal) and SIGHUP (its terminal gone). While the object lives they no longer end
// the process at once: the handler only writes the signal's number into a pipe (the self-pipe
// pattern), whose reading end the event loop of the thread that made the object watches, and
// the work runs there, in the handler given. Afterwards the signals do what they did before.
// One object at a time.

#include <signal.h>

#include <functional>
#include <memory>

class QSocketNotifier;

class StopSignals {
public:
    using Handler = std::function<void(int signal)>;
    explicit StopSignals(Handler handler);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first of the signals received, 0 before any.
    int Received() const { return m_received; }

private:
    void Read();

    Handler m_handler;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[3] = {};
    int m_received = 0;
};

// Ends the process by the signal's default action, as it would have ended without the
// program's own end first: its parent (a shell, the session) sees it ended by that signal.
[[noreturn]] void EndBySignal(int signal);
