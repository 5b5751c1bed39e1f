#include "orvanta/monitor/savedialog.h"

#include <QFile>
#include <QSaveFile>

#include "orvanta/monitor/monitortexts.h"
#include "orvanta/uiservices.h"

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
