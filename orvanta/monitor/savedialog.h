#pragma once
// Saving the monitor's files: the dialog that asks where, writing a file whole or not at all,
// and the box that reports a file that cannot be written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct SaveDialogRequest {
    QWidget* owner = nullptr;
    QString title;
    QStringList filters;  // "Name (*.ext)", the first one selected
    QString defaultSuffix;
    QString directory;
    QString proposedName;
};

// The chosen path, or an empty text when the user cancelled.
using SaveDialogHook = std::function<QString(const SaveDialogRequest&)>;
// Installs a hook that answers every save dialog in place of the user (an empty hook shows
// dialogs again); returns the hook it replaces.
SaveDialogHook SetSaveDialogHook(SaveDialogHook hook);
// Shows the dialog modally (it asks before an existing file is replaced), or asks the hook.
QString RunSaveDialog(const SaveDialogRequest& request);

// Writes bytes as the whole new content of path, replacing a file there only once every byte
// is written; false when it cannot.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);
// The same with the content of the file source.
bool ReplaceFileWith(const QString& path, const QString& source);
// Text 83 "Cannot create file\n<path>!" with caption text 11, owned by owner.
void ShowFileError(QWidget* owner, const QString& path);
