// A stand-in link library with only the first two exports.
#include "halvoranlink/HalvoranLink.h"

int ConnectToCP(int, int, const char*, const char*, const char*) {
    return 0;
}
int DisconnectCP(void) {
    return 0;
}
