#pragma once
// Access codes and passwords are decimal digits packed four bits each, the last digit in the
// lowest nibble.

#include "orvanta/platform/wintypes.h"

// Packs the digits of the text (a character other than 0-9 counts as 0); only the last 8
// digits remain. padF fills the nibbles above the digits with F, else with 0: "58" gives
// 0xFFFFFF58 with padF, "" gives 0xFFFFFFFF.
DWORD PackDigitString(const char* digits, BOOL padF);
