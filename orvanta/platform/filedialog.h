#pragma once
// The dialogs that ask for an existing file to open or for a file to save: title, name
// filters, the suffix added to a name typed without one, and for saving the folder and the
// name proposed. Tests answer them through a hook instead of showing them.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    QStringList filters;  // "Name (*.ext)", the first one selected
    QString defaultSuffix;
    QString directory;     // where the dialog opens; empty: the platform's choice
    QString proposedName;  // saving: the name offered
    bool save = false;     // set by RunSaveFileDialog
};

// Where the program's file dialogs open: the user's Documents folder, or the home folder when
// there is none (the program's own folder is read-only once installed).
QString UserFilesFolder();

// The chosen path, or an empty text when the user cancelled.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;

// Installs a hook that answers every file dialog in place of the user (an empty hook shows
// dialogs again); returns the hook it replaces.
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// Shows the dialog modally (or asks the hook); returns the path of an existing file, or an
// empty text when the user cancelled.
QString RunOpenFileDialog(const FileDialogRequest& request);

// Shows the save dialog modally (it asks before an existing file is replaced), or asks the
// hook; returns the chosen path, or an empty text when the user cancelled.
QString RunSaveFileDialog(const FileDialogRequest& request);
