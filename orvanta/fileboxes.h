#pragma once
// The boxes that report a file the program could not read or write, and a setting it could
// not store in its settings file.

#include <QString>

class QWidget;

// InterfaceTexts text (83 "Cannot create file\n%s!" or 94 "Cannot open file\n%s!") with the
// path, caption text 11.
void ShowFileError(QWidget* owner, int text, const QString& path);
// The system's reason of a failed read or write, caption text 11.
void ShowFileFault(QWidget* owner, const QString& error);
// Text 83 with the path of the settings file (or of the file given, one the setting is kept
// with), caption text 11: what the user chose could not be stored and does not take effect.
void ShowSettingsNotStored(QWidget* owner, const QString& file = QString());
