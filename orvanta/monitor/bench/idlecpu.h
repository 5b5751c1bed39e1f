#pragma once
// The program's CPU use with the monitor open on an idle connected panel.

// Starts the panel simulator program as a child, connects the program's main window to it
// with the real link library, opens the monitor and measures the process's CPU time over
// 10 s once the memory log is in; prints the figure. Returns the process's exit code.
int MeasureIdleCpu(const char* panelsim, const char* library);
