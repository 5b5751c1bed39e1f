#pragma once
// The configuration file dialogs as a user meets them: the platform's file dialog with the
// name typed and Enter pressed, the drawn buttons of the configuration dialog clicked.

#include <QString>

class CConfigModeDlg;

// Drawn buttons of the configuration dialog.
enum ConfigDialogButton { kNewButton = 0, kOpenButton = 1, kSaveButton = 2 };

// Moves the mouse onto the drawn button and clicks it.
void ClickConfigButton(CConfigModeDlg* dialog, int button);

// Types path into the next file dialog once it shows and confirms it with Enter; with replace
// set, answers Yes to the question whether the existing file is to be replaced. A picture of
// the dialog is saved under the name when one is given; seen becomes true.
void TypeIntoNextFileDialog(const QString& path, const QString& picture, bool replace, bool* seen);
// Closes the next file dialog with Escape once it shows.
void CancelNextFileDialog(const QString& picture, bool* seen);
