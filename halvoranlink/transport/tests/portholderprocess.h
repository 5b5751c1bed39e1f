#pragma once
// The port holder (portholder.cpp) as a child process: another program that has a device
// open beside the library, known by the name the test gives it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace linktest {

class PortHolder {
public:
    // Holds path, under name (its command line's first word; a folder before it is no part of
    // the name).
    PortHolder(const std::string& path, const std::string& name);
    // Holds the terminals 0 to number of a pseudo-terminal instance of its own.
    explicit PortHolder(int number);
    // Closes its input and waits for its end.
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    // It holds what it was asked to; otherwise reply() says why not.
    bool ready() const { return reply_ == "ready"; }
    // The machine granted it no namespace or mount of its own, which the number asks for.
    bool refused() const { return reply_.rfind("refused: ", 0) == 0; }
    const std::string& reply() const { return reply_; }
    pid_t pid() const { return pid_; }
    // From now on it reads whatever comes on the device.
    void StartReading();
    // Ends it and waits for its end; false when it did not end in time.
    bool Leave();

private:
    explicit PortHolder(const std::vector<std::string>& arguments);

    pid_t pid_ = -1;
    bool ended_ = false;
    int input_ = -1;
    std::string reply_;
};

}  // namespace linktest
