#pragma once
// Saving the configuration the program holds to a configuration file.

class QWidget;

// Asks for a file name and writes the configuration file; owner owns the message boxes. True
// when the file was written whole; false when the file dialog was cancelled or the save
// failed (its box shown).
bool SaveConfigFile(QWidget* owner);

// Asks "Do you wish to save your changes?" and on Yes runs SaveConfigFile: the end of an
// editing whose configuration cannot go to a panel. False when nothing was decided: the
// question closed without an answer, or Yes and then no file written (the file dialog
// cancelled, the save failed). The edits are then neither saved nor given up.
bool OfferToSaveConfigFile(QWidget* owner);
