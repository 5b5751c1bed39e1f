// A client of the link library that ends while a panel is connected, without DisconnectCP, as
// a program may: it returns from main, calls exit(), ends after the link was lost, or unloads
// the library. The library's unload must disconnect and end cleanly. In mode try it is a
// second program that uses the library: it connects once and reports what that gave.
//
//   halvoranlink_exit_client MODE LIBRARY   (MODE: return, exit, lost, unload, try)
//
// The panel is serial port 1 (HALVORANLINK_SERIAL_PORTS). The client loads LIBRARY as the
// program does (dlopen), prints "connected" once ConnectToCP succeeded and, in mode lost,
// waits for PANEL_EVENT_CONNECTION_LOST. Mode try prints "result=R error=E ms=T" (ConnectToCP's
// result, the last error's code and the milliseconds the call took) and the error's text on
// the next line. Exit status 0, or 2 to 5 for what went wrong.

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "halvoranlink/HalvoranLink.h"

namespace {

std::atomic<bool> linkLost{false};

int OnPanelEvent(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_CONNECTION_LOST)
        linkLost.store(true);
    return 0;
}

bool WaitForLostLink(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!linkLost.load()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

using ConnectFunction = int (*)(int, int, const char*, const char*, const char*);

int TryConnect(void* library, ConnectFunction connect) {
    auto errorString = reinterpret_cast<int (*)(char*, int)>(dlsym(library, "GetErrorString"));
    if (errorString == nullptr)
        return 3;
    const auto start = std::chrono::steady_clock::now();
    const int result = connect(LINK_SERIAL, 1, "", "1234", "");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    char text[512];
    const int code = errorString(text, int(sizeof text));
    std::printf("result=%d error=%d ms=%lld\n%s\n", result, code,
                static_cast<long long>(took.count()), text);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const char* mode = argv[1];
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    auto setCallback =
        reinterpret_cast<void (*)(PanelEventCallback)>(dlsym(library, "SetCallbackFunction"));
    auto connect = reinterpret_cast<ConnectFunction>(dlsym(library, "ConnectToCP"));
    if (setCallback == nullptr || connect == nullptr)
        return 3;
    setCallback(&OnPanelEvent);
    if (std::strcmp(mode, "try") == 0)
        return TryConnect(library, connect);
    if (connect(LINK_SERIAL, 1, "", "1234", "") != 1)
        return 4;
    std::printf("connected\n");
    std::fflush(stdout);
    if (std::strcmp(mode, "exit") == 0)
        std::exit(0);
    if (std::strcmp(mode, "lost") == 0 && !WaitForLostLink(std::chrono::seconds(20)))
        return 5;
    if (std::strcmp(mode, "unload") == 0)
        dlclose(library);
    return 0;
}
