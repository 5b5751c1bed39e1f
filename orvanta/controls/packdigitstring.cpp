/*
 * Packs a digit text into a DWORD, each shift pushing the oldest nibble out at the top.
 */
#include "orvanta/controls/packdigitstring.h"

DWORD PackDigitString(const char* digits, BOOL padF) {
    DWORD value = padF ? 0xFFFFFFFFu : 0u;
    if (!digits)
        return value;
    for (const char* p = digits; *p; ++p) {
        const DWORD digit = *p >= '0' && *p <= '9' ? DWORD(*p - '0') : 0u;
        value = value << 4 | digit;
    }
    return value;
}
