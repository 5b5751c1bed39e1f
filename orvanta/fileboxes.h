#pragma once
// The boxes that report a file the program could not read or write, and a setting it could
// not store in its settings file.

#include <QString>

class QWidget;

// An InterfaceTexts text (94 "Cannot open file\n%s!") with the path, caption text 11.
void ShowFileError(QWidget* owner, int text, const QString& path);
// The system's reason of a failed read, caption text 11.
void ShowFileFault(QWidget* owner, const QString& error);
// A file's text (83 "Cannot create file\n%s!", 94 "Cannot open file\n%s!") filled with the
// path, then the cause on a line of its own.
QString FileFaultText(const QString& format, const QString& path, const QString& cause);
// What every failed save says: text 83 with the path, then the cause on a line of its own.
QString CannotCreateText(const QString& path, const QString& cause);
// A file that could not be saved: CannotCreateText, caption text 11.
void ShowCannotCreate(QWidget* owner, const QString& path, const QString& cause);
// CannotCreateText for the settings file (or the file given, one the setting is kept with)
// and the cause, caption text 11: what the user chose could not be stored and does not take
// effect.
void ShowSettingsNotStored(QWidget* owner, const QString& cause, const QString& file = QString());
