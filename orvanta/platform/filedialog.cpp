#include "orvanta/platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "orvanta/platform/dialogex.h"

namespace {

FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

// The dialog run modally; once it has closed, its owner takes the keyboard back.
bool Accepted(QFileDialog& dialog) {
    const bool accepted = dialog.exec() == QDialog::Accepted;
    ReturnKeyboardToOwner(&dialog, dialog.parentWidget());
    return accepted && !dialog.selectedFiles().isEmpty();
}

}  // namespace

// A folder that does not exist the dialog would take for a file name and offer in its name
// box.
QString UserFilesFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

QString RunOpenFileDialog(const FileDialogRequest& r) {
    if (Hook())
        return Hook()(r);
    QFileDialog dialog(r.owner, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!Accepted(dialog))
        return {};
    return dialog.selectedFiles().constFirst();
}

QString RunSaveFileDialog(const FileDialogRequest& request) {
    FileDialogRequest r = request;
    r.save = true;
    if (Hook())
        return Hook()(r);
    QFileDialog dialog(r.owner, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(r.filters);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.proposedName.isEmpty())
        dialog.selectFile(r.proposedName);
    if (!Accepted(dialog))
        return {};
    return dialog.selectedFiles().constFirst();
}
