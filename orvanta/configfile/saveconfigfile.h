#pragma once
// Saving the configuration the program holds to a configuration file.

class QWidget;

// Asks for a file name and writes the configuration file; owner owns the message boxes.
void SaveConfigFile(QWidget* owner);
