#pragma once
// Saving the configuration the program holds to a configuration file.

class QWidget;

// Asks for a file name and writes the configuration file; owner owns the message boxes.
void SaveConfigFile(QWidget* owner);

// Asks "Do you wish to save your changes?" and on Yes runs SaveConfigFile: the end of an
// editing whose configuration cannot go to a panel. False when the question was closed
// without an answer: the edits are neither saved nor given up.
bool OfferToSaveConfigFile(QWidget* owner);
