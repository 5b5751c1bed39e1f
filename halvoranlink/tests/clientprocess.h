#pragma once
// The link library's test client (exitclient.cpp) as a child process, its standard output
// read through a pipe.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace linktest {

class ClientProcess {
public:
    // Starts the client with mode and the library's path as its arguments.
    explicit ClientProcess(const char* mode);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Waits until the client printed line (without its newline).
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Everything the client printed, read until it closed its output or timeout passed.
    std::string OutputUntilEnd(std::chrono::milliseconds timeout);
    // Waits for the client's end; its wait status, or -1 when it did not end in time.
    int WaitForExit(std::chrono::milliseconds timeout);

private:
    // Reads what the client printed next into text_; false at its end or after the deadline.
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
};

}  // namespace linktest
