#include <stdio.h>
#include <HalvoranLink.h>

int main(void) {
    /* Serial port 1: the first device of HALVORANLINK_SERIAL_PORTS; any password but 00000000. */
    int connected = ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
    printf("ConnectToCP: %d\n", connected);
    if (connected)
        DisconnectCP();
    return connected ? 0 : 1;
}
