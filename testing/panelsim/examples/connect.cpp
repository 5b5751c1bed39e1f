// Connects to a panel by hand over any link type, prints what the library reports, and
// disconnects.
//
//   build/plain/testing/panelsim/panelsim --modem --relay 4702 &
//       # prints e.g. /dev/pts/7, modem /dev/pts/8, relay 127.0.0.1:4702
//   export HALVORANLINK_SERIAL_PORTS=/dev/pts/7:/dev/pts/8
//   panelsim_connect_example 1234                                  # serial port 1
//   panelsim_connect_example --modem 2 --number 5551234 1234       # the modem on port 2
//   panelsim_connect_example --lan 127.0.0.1:4702 --mac 0011AABBCCDD 1234

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "halvoranlink/HalvoranLink.h"

namespace {

// Runs when the library reports an event. The text is printed just for types up to
// PANEL_EVENT_NEW_EVENT and when it is not null; otherwise an empty string stands in, since %s
// needs a valid pointer.
int OnPanelEvent(unsigned type, const char* text, int value) {
    if (type != PANEL_EVENT_STATE_CHANGED)
        std::printf("event %u %s %d\n", type, type <= PANEL_EVENT_NEW_EVENT && text ? text : "",
                    value);
    return 0;
}

struct Target {
    int linkType = LINK_SERIAL;
    int port = 1;
    std::string address;
    std::string mac = "0011AABBCCDD";
    std::string password = "1234";
};

// Returns 2 as the exit status, apart from the 1 that main gives for a failed connection.
int Usage() {
    std::fprintf(stderr,
                 "usage: panelsim_connect_example [--serial PORT | --modem PORT [--number N]"
                 " [--defeat] | --lan HOST:PORT [--mac MAC]] [PASSWORD]\n");
    return 2;
}

// HOST:PORT of a relay; false when the text has no port.
bool ParseRelay(const char* text, Target& target) {
    const char* colon = std::strrchr(text, ':');
    if (colon == nullptr)
        return false;
    target.linkType = LINK_LAN;
    target.address.assign(text, colon);
    target.port = std::atoi(colon + 1);
    return true;
}

bool ParseArguments(int argc, char** argv, Target& target) {
    bool defeat = false;
    // Stands unless --number or --lan replaces it; the later of the two wins.
    target.address = "5551234";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch above the final one, so
        // parsing fails and the usage text appears.
        const bool more = i + 1 < argc;
        if (arg == "--serial" && more) {
            target.linkType = LINK_SERIAL;
            target.port = std::atoi(argv[++i]);
        } else if (arg == "--modem" && more) {
            target.linkType = LINK_PSTN;
            target.port = std::atoi(argv[++i]);
        } else if (arg == "--number" && more) {
            target.address = argv[++i];
        } else if (arg == "--defeat") {
            defeat = true;
        } else if (arg == "--lan" && more) {
            if (!ParseRelay(argv[++i], target))
                return false;
        } else if (arg == "--mac" && more) {
            target.mac = argv[++i];
        } else if (arg[0] != '-') {
            target.password = arg;
        } else {
            return false;
        }
    }
    // Applied after the loop so that --defeat may stand before or after --modem; port 2 becomes
    // 1002. Other link types ignore it.
    if (defeat && target.linkType == LINK_PSTN)
        target.port += 1000;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Target target;
    if (!ParseArguments(argc, argv, target))
        return Usage();
    // Registered before connecting so that events reported during the connection attempt are
    // printed too.
    SetCallbackFunction(OnPanelEvent);
    const int result = ConnectToCP(target.linkType, target.port, target.address.c_str(),
                                   target.password.c_str(), target.mac.c_str());
    char text[512];
    // Fetched and printed before GetLastMessage, which reuses the same buffer. A negative code
    // prints without text.
    const int code = GetErrorString(text, sizeof text);
    std::printf("ConnectToCP: %d (last error %d%s%s)\n", result, code, code >= 0 ? ": " : "",
                code >= 0 ? text : "");
    // Zero from ConnectToCP counts as failure here, and the program then leaves without calling
    // DisconnectCP.
    if (result == 0)
        return 1;
    GetLastMessage(text, sizeof text);
    std::printf("last message: %s\n", text);
    DisconnectCP();
    std::printf("disconnected\n");
    return 0;
}
