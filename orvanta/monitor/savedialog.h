#pragma once
// Saving the monitor's files: a file written whole or not at all, its failure reported. The
// save dialog is the platform's (RunSaveFileDialog), opening in UserFilesFolder.

#include <QString>
#include <string_view>

#include "orvanta/platform/filedialog.h"

class QWidget;

// Writes bytes as the whole new content of path, replacing a file there only once every byte
// is written. On failure a box owned by owner says why: text 83 "Cannot create file\n<path>!"
// when nothing can be written there (a named pipe, a device, no such folder), else the
// system's reason ("No space left on device", "Read-only file system"). False when it was not
// written.
bool SaveWholeFile(QWidget* owner, const QString& path, std::string_view bytes);
