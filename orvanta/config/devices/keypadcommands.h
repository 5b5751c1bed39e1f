#pragma once
// The keypad commands the control menu and the function keys offer, by code.

#include <QString>

inline constexpr int kKeypadCommandCount = 31;

// The name of keypad command 0 to 30 in the interface language; empty for another code.
QString KeypadCommandName(int code);
