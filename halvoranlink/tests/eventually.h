#pragma once
// Waiting in a test for what the library's threads do in their own time.

#include <chrono>
#include <functional>
#include <thread>

namespace linktest {

// Polls the condition until it holds; false once the time-out has passed.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace linktest
