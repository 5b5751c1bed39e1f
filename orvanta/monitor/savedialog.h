#pragma once
// Saving the monitor's files: writing a file whole or not at all, and the box that reports a
// file that cannot be written. The save dialog is the platform's (RunSaveFileDialog).

#include <QByteArray>
#include <QString>

#include "orvanta/platform/filedialog.h"

class QWidget;

// Writes bytes as the whole new content of path, replacing a file there only once every byte
// is written; false when it cannot.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
// The same with the content of the file source.
bool ReplaceFileWith(const QString& path, const QString& source);
// Text 83 "Cannot create file\n<path>!" with caption text 11, owned by owner.
void ShowFileError(QWidget* owner, const QString& path);
