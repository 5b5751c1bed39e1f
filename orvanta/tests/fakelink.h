#pragma once
// A stand-in link library for the program's tests: it records what the program asks of it and
// answers as the test sets it up. Installed with InstallFakeLink, which also resets it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"

struct FakeConnectCall {
    int linkType;
    int port;
    std::string address;
    std::string password;
    std::string mac;
};

struct FakeUpgradeCall {
    std::string target;  // the export's name
    std::string file;
    int force;
};

// One SendCustomInfo: the structure, offset and count as given, the first four data bytes.
struct FakeSend {
    int structure;
    int offset;
    int length;
    uint32_t value;
    int count;
    friend bool operator==(const FakeSend&, const FakeSend&) = default;
};

// A device path that no machine can have (/dev/null is no folder), for the fake's port table:
// the program looks at each device listed (may the user open it? has it a by-id link?), so the
// path of a device a machine may have would make what a test sees depend on that machine.
inline std::string NoDevicePath(const char* name) {
    return std::string("/dev/null/") + name;
}

struct FakeLink {
    // Entries of the serial port table (port 1 first): paths of NoDevicePath.
    std::vector<std::string> serialPorts;
    int connectResult = 1;
    int errorCode = -1;
    std::string errorText;
    // Runs inside ConnectToCP and the upgrades, as their waits dispatch events.
    std::function<void()> whileWaiting;
    // The panel's name as GetConfiguration copies it (up to 16 bytes, no terminator needed).
    std::string panelTitle;
    // Every device list read, with the byte it is filled with (its place in this list + 1).
    std::vector<std::string> listsRead;
    int enterConfigResult = 1;
    // Results of the upgrades, one per call (0 when they run out); progress given to each.
    std::vector<int> upgradeResults;
    struct Progress {
        int done, total, phase;
    };
    std::vector<Progress> progress;  // the progress calls each upgrade makes, in order

    std::vector<FakeConnectCall> connects;
    int disconnects = 0;
    std::vector<FakeUpgradeCall> upgrades;
    PanelEventCallback callback = nullptr;
    std::vector<FakeSend> sends;
};

FakeLink& Fake();
// Resets the fake and installs it as the program's link library.
void InstallFakeLink();
