// Connects to a panel on serial port 1 by hand, prints what the library reports, disconnects.
//
//   build/plain/testing/panelsim/panelsim &          # prints e.g. /dev/pts/7
//   HALVORANLINK_SERIAL_PORTS=/dev/pts/7 build/plain/testing/panelsim/panelsim_connect_example 1234

#include <cstdio>

#include "halvoranlink/HalvoranLink.h"

namespace {

int OnPanelEvent(unsigned type, const char* text, int value) {
    if (type != PANEL_EVENT_STATE_CHANGED)
        std::printf("event %u %s %d\n", type, type <= PANEL_EVENT_NEW_EVENT && text ? text : "",
                    value);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* password = argc > 1 ? argv[1] : "1234";
    SetCallbackFunction(OnPanelEvent);
    const int result = ConnectToCP(LINK_SERIAL, 1, "", password, "");
    char text[512];
    const int code = GetErrorString(text, sizeof text);
    std::printf("ConnectToCP: %d (last error %d%s%s)\n", result, code, code >= 0 ? ": " : "",
                code >= 0 ? text : "");
    if (result == 0)
        return 1;
    GetLastMessage(text, sizeof text);
    std::printf("last message: %s\n", text);
    DisconnectCP();
    std::printf("disconnected\n");
    return 0;
}
