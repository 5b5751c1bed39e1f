#pragma once
// Saving the monitor's files: a file written whole or not at all, its failure reported. The
// save dialog is the platform's (RunSaveFileDialog), opening in UserFilesFolder.

#include <QString>
#include <string_view>

#include "orvanta/platform/filedialog.h"

class QWidget;

// Writes bytes as the whole new content of path, replacing a file there only once every byte
// is written. On failure a box owned by owner names the file and the cause: text 83 "Cannot
// create file\n<path>!", then "Not a regular file" (a named pipe, a device), "No such file or
// directory", "No space left on device", "Read-only file system". False when it was not
// written.
bool SaveWholeFile(QWidget* owner, const QString& path, std::string_view bytes);
