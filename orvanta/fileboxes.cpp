/*
 * Builds the texts of the file error boxes from numbered interface texts, a path and the system's
 * cause, and shows them. The save boxes share CannotCreateText, which goes through FileFaultText.
 */
#include "orvanta/fileboxes.h"

#include "orvanta/interfacetexts.h"
#include "orvanta/platform/profile.h"
#include "orvanta/uiservices.h"

namespace {

constexpr qsizetype kErrorTextMax = 1024;

}  // namespace

void ShowFileError(QWidget* owner, int text, const QString& path) {
    ShowMessageBox(owner, FillTextArguments(InterfaceText(text), {path}) + QStringLiteral("\r\n"),
                   InterfaceText(11), MB_ICONWARNING);
}

void ShowFileFault(QWidget* owner, const QString& error) {
    ShowMessageBox(owner, error.left(kErrorTextMax) + QStringLiteral("\r\n"), InterfaceText(11),
                   MB_ICONWARNING);
}

// The cause is appended after the filling, so a %s inside it stays literal. A cause is cut to 1024
// characters before its line break is added, so the break is kept.
QString FileFaultText(const QString& format, const QString& path, const QString& cause) {
    return FillTextArguments(format, {path}) + QStringLiteral("\r\n") +
           cause.left(kErrorTextMax) + QStringLiteral("\r\n");
}

QString CannotCreateText(const QString& path, const QString& cause) {
    return FileFaultText(InterfaceText(83), path, cause);
}

void ShowCannotCreate(QWidget* owner, const QString& path, const QString& cause) {
    ShowMessageBox(owner, CannotCreateText(path, cause), InterfaceText(11), MB_ICONWARNING);
}

void ShowSettingsNotStored(QWidget* owner, const QString& cause, const QString& file) {
    // An empty file name stands for the program's own settings file.
    const QString path = file.isEmpty() ? ProfileFilePath() : file;
    ShowMessageBox(owner, CannotCreateText(path, cause), InterfaceText(11), MB_OK | MB_ICONERROR);
}
