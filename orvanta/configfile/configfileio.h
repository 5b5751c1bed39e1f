#pragma once
// The program's side of a configuration file: the file dialogs, the device lists of the
// program's STAT, whole-file reading and writing, and the boxes that report a file fault.

#include <QString>
#include <string>

#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/platform/filedialog.h"

class QWidget;

// The open or save dialog of configuration files with the InterfaceTexts title, opening in
// the user's Documents folder, or in the home folder when there is no Documents folder.
FileDialogRequest ConfigFileDialogRequest(QWidget* owner, int title);

// The identifier lists of the program's STAT, and their store back.
ConfigDeviceLists ProgramDeviceLists();
void StoreProgramDeviceLists(const ConfigDeviceLists& lists);

enum class FileResult { kDone, kCannotOpen, kFailed };

// Reads the whole file into bytes; on kFailed error holds the reason.
FileResult ReadWholeConfigFile(const QString& path, std::string* bytes, QString* error);
// Writes bytes as the new content of path; the file there is replaced only once every byte is
// written and committed, so a failed write leaves it as it was. A new file is its owner's
// alone (0600) from its creation; a file saved over keeps its mode. On kFailed error holds
// the reason.
FileResult WriteWholeConfigFile(const QString& path, const std::string& bytes, QString* error);

// InterfaceTexts text (83 "Cannot create file\n%s!" or 94 "Cannot open file\n%s!") with the
// path, caption text 11.
void ShowConfigFileError(QWidget* owner, int text, const QString& path);
// The reason of a failed read or write, caption text 11.
void ShowConfigFileFault(QWidget* owner, const QString& error);
