#include "orvanta/monitor/savedialog.h"

#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <utility>

#include "orvanta/monitor/monitortexts.h"
#include "orvanta/uiservices.h"

namespace {

SaveDialogHook& Hook() {
    static SaveDialogHook hook;
    return hook;
}

}  // namespace

SaveDialogHook SetSaveDialogHook(SaveDialogHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

QString RunSaveDialog(const SaveDialogRequest& r) {
    if (Hook())
        return Hook()(r);
    QFileDialog dialog(r.owner, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(r.filters);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.proposedName.isEmpty())
        dialog.selectFile(r.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReplaceFileWith(const QString& path, const QString& source) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return WriteWholeFile(path, in.readAll());
}

void ShowFileError(QWidget* owner, const QString& path) {
    const QString text = DecodeUi(UiText(83)).replace(QStringLiteral("%s"), path);
    ShowMessageBox(owner, text + QStringLiteral("\r\n"), DecodeUi(UiText(11)), MB_ICONWARNING);
}
