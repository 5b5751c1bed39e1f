/*
 * Connects configuration files to the running program by preparing the file dialog request,
 * copying the device lists out of and into STAT, and reporting an oversized file. The lists travel
 * as one ConfigDeviceLists value, so callers can work on a private copy and store it back when
 * they are done.
 */
#include "orvanta/configfile/configfileio.h"

#include <cstring>
#include <mutex>

#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace st = paneldata::stat;

namespace {

// The number of bytes copied comes from List, so its layout must match the bytes STAT holds at
// offset.
template <class List>
void CopyFromStat(List* list, uint32_t offset) {
    std::memcpy(list, paneldata::STAT + offset, sizeof(List));
}

template <class List>
void CopyToStat(const List& list, uint32_t offset) {
    std::memcpy(paneldata::STAT + offset, &list, sizeof(List));
}

}  // namespace

FileDialogRequest ConfigFileDialogRequest(QWidget* owner, int title) {
    FileDialogRequest request;
    request.owner = owner;
    request.title = InterfaceText(title);
    request.filters = QStringList{QStringLiteral("HalvoranConfig (*.vdg)"), QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("vdg");
    request.directory = UserFilesFolder();
    return request;
}

ConfigDeviceLists ProgramDeviceLists() {
    // One lock spans all four copies, so the lists belong to the same moment.
    std::lock_guard lock(paneldata::ModelLock());
    ConfigDeviceLists lists;
    CopyFromStat(&lists.radioZones, st::RadioZoneIDsList);
    CopyFromStat(&lists.radioOutputs, st::RadioOutputIDsList);
    CopyFromStat(&lists.pendants, st::PendantIDsList);
    CopyFromStat(&lists.keypads, st::KeypadIDsList);
    return lists;
}

void StoreProgramDeviceLists(const ConfigDeviceLists& lists) {
    // The lock is held until the fourth list is stored, so code that takes the same lock cannot
    // see a mix of old and new lists.
    std::lock_guard lock(paneldata::ModelLock());
    CopyToStat(lists.radioZones, st::RadioZoneIDsList);
    CopyToStat(lists.radioOutputs, st::RadioOutputIDsList);
    CopyToStat(lists.pendants, st::PendantIDsList);
    CopyToStat(lists.keypads, st::KeypadIDsList);
}

void ShowConfigFileTooLarge(QWidget* owner, const QString& path) {
    const QString reason =
        QStringLiteral("%1\nis too large for a configuration file (more than %2 KB).");
    ShowFileFault(owner, reason.arg(path).arg(kMaxConfigFileBytes / 1024));
}
