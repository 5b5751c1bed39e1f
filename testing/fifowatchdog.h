#pragma once
// For tests that hand a named pipe to code that must refuse it at once: should the code wait
// on the pipe anyway (in open() for the other end, or in a read or write), the watchdog opens
// the pipe's ends itself once its deadline has passed, so the waiting call returns and the
// test fails instead of hanging the suite.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testfifo {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path,
                          std::chrono::milliseconds deadline = std::chrono::seconds(10))
        : m_path(std::move(path)), m_thread([this, deadline] { Run(deadline); }) {}
    ~FifoWatchdog() { Stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch once the call under test has returned; true when the deadline had passed
    // before, that is when the call waited on the pipe.
    bool Stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired.load();
    }

private:
    void Run(std::chrono::milliseconds deadline) {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, deadline, [this] { return m_stop; }))
            return;
        m_fired.store(true);
        // A writer let through by the reader held here must not die when that reader goes.
        ::signal(SIGPIPE, SIG_IGN);
        int reader = -1;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; })) {
            // A reader end releases a writer waiting in open(); draining it a writer waiting
            // in write(). A writer end opened and closed again releases a reader waiting in
            // open(), and its read then ends.
            if (reader < 0)
                reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char drain[4096];
            while (reader >= 0 && ::read(reader, drain, sizeof drain) > 0) {
            }
            const int writer = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        if (reader >= 0)
            ::close(reader);
    }

    const std::string m_path;
    std::mutex m_mutex;  // guards m_stop
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

}  // namespace testfifo
