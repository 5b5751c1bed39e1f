#pragma once
// The program's end asked for from outside it (a stop signal): it ends as its own close does.
// The windows on top end first, as cancelled: a box or a file dialog as closed with no answer,
// the monitor as the main window's disconnect closes it, the configuration editor dropping the
// edits neither sent nor saved without a question, as the main window's close drops them; then
// the main window, whose end closes the link. The settings stay as they were stored.

// One step of that end. A step ends what runs now; what a window shows as it ends (a box
// after a log-in or a dialog) is ended by the next step, so the steps are repeated until the
// main window's run has ended. While a road of the link runs (a connect, a disconnect, an
// upgrade, which must not be cut off) a step does nothing: the next one follows its end.
void EndProgramStep();
