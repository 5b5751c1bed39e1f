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

void ShowSettingsNotStored(QWidget* owner, const QString& file) {
    const QString path = file.isEmpty() ? ProfileFilePath() : file;
    ShowMessageBox(owner, FillTextArguments(InterfaceText(83), {path}), InterfaceText(11),
                   MB_OK | MB_ICONERROR);
}
