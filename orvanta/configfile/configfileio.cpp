#include "orvanta/configfile/configfileio.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>
#include <mutex>

#include "orvanta/connectroad.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/uiservices.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace st = paneldata::stat;

namespace {

constexpr qsizetype kErrorTextMax = 1024;

template <class List>
void CopyFromStat(List* list, uint32_t offset) {
    std::memcpy(list, paneldata::STAT + offset, sizeof(List));
}

template <class List>
void CopyToStat(const List& list, uint32_t offset) {
    std::memcpy(paneldata::STAT + offset, &list, sizeof(List));
}

// The user's Documents folder, or the home folder when there is none: the dialog would take a
// folder that does not exist for a file name and offer it in its name box.
QString ConfigFileFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

FileDialogRequest ConfigFileDialogRequest(QWidget* owner, int title) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = InterfaceText(title);
    request.filters = QStringList{QStringLiteral("HalvoranConfig (*.vdg)"), QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("vdg");
    // The program's own folder is read-only once installed.
    request.directory = ConfigFileFolder();
    return request;
}

ConfigDeviceLists ProgramDeviceLists() {
    std::lock_guard lock(paneldata::ModelLock());
    ConfigDeviceLists lists;
    CopyFromStat(&lists.radioZones, st::RadioZoneIDsList);
    CopyFromStat(&lists.radioOutputs, st::RadioOutputIDsList);
    CopyFromStat(&lists.pendants, st::PendantIDsList);
    CopyFromStat(&lists.keypads, st::KeypadIDsList);
    return lists;
}

void StoreProgramDeviceLists(const ConfigDeviceLists& lists) {
    std::lock_guard lock(paneldata::ModelLock());
    CopyToStat(lists.radioZones, st::RadioZoneIDsList);
    CopyToStat(lists.radioOutputs, st::RadioOutputIDsList);
    CopyToStat(lists.pendants, st::PendantIDsList);
    CopyToStat(lists.keypads, st::KeypadIDsList);
}

void ShowConfigFileError(QWidget* owner, int text, const QString& path) {
    ShowMessageBox(owner, FillTextArguments(InterfaceText(text), {path}) + QStringLiteral("\r\n"),
                   InterfaceText(11), MB_ICONWARNING);
}

void ShowConfigFileFault(QWidget* owner, const QString& error) {
    ShowMessageBox(owner, error.left(kErrorTextMax) + QStringLiteral("\r\n"), InterfaceText(11),
                   MB_ICONWARNING);
}

void ShowConfigFileTooLarge(QWidget* owner, const QString& path) {
    const QString reason =
        QStringLiteral("%1\nis too large for a configuration file (more than %2 KB).");
    ShowConfigFileFault(owner, reason.arg(path).arg(kMaxConfigFileBytes / 1024));
}
