#pragma once
// A start the program refuses with a box (a second copy, a profile it cannot open or lock, a
// link library it cannot load, no log-in at the start): the box's text goes to standard error
// too, for a start from a script or a desktop session's log, where no one may see the box; the
// program then ends with kRefusedStartStatus.

#include <QString>

inline constexpr int kRefusedStartStatus = 1;

// Writes "orvanta: " and the box's text to standard error, its line ends as newlines.
void TellRefusedStart(const QString& text);
