#pragma once
// The dialog that asks for an existing file to open: title, name filters and the suffix added
// to a name typed without one. Tests answer it through a hook instead of showing it.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    QStringList filters;  // "Name (*.ext)", the first one selected
    QString defaultSuffix;
};

// The chosen path, or an empty text when the user cancelled.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;

// Installs a hook that answers every file dialog in place of the user (an empty hook shows
// dialogs again); returns the hook it replaces.
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// Shows the dialog modally (or asks the hook); returns the path of an existing file, or an
// empty text when the user cancelled.
QString RunOpenFileDialog(const FileDialogRequest& request);
