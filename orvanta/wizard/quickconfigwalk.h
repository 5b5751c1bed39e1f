#pragma once
// The Technician's editor: the walk over the wizard steps, one page at a time, and the end
// step that sends the configuration to the panel or offers to save it.

class COrvantaDlg;

// Runs the wizard over the configuration the program holds, with the main window as owner.
// Ends configuration mode while the main window is connected.
void RunQuickConfigWalk(COrvantaDlg* main);

// The dialog results a wizard page ends with.
inline constexpr int kWizardNext = 1130;
inline constexpr int kWizardPrev = 1131;
