#pragma once
// The exit delay of the simulated panel's areas: an area that is arming becomes armed once its
// delay has passed, unless a disarm ends the delay first. The step runs on a thread of its own,
// as a panel's clock would take it.
//
//   panelsim::ExitDelays delays;
//   delays.Start(1, std::chrono::seconds(60), [] { /* armed: write and report the state */ });
//   delays.Cancel(1);   // disarmed during the delay

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace panelsim {

class ExitDelays {
public:
    using Clock = std::chrono::steady_clock;

    ExitDelays();
    ~ExitDelays();
    ExitDelays(const ExitDelays&) = delete;
    ExitDelays& operator=(const ExitDelays&) = delete;

    // After delay, ends runs (on the delays' thread, no lock held); an area's earlier delay is
    // ended without its step.
    void Start(int area, std::chrono::milliseconds delay, std::function<void()> ends);
    // The area's delay ends without its step.
    void Cancel(int area);

private:
    struct Delay {
        int area;
        Clock::time_point due;
        std::function<void()> ends;
    };

    void Run();
    void CancelLocked(int area);

    std::mutex lock_;  // guards delays_ and stop_
    std::condition_variable changed_;
    std::vector<Delay> delays_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace panelsim
