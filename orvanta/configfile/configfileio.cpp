#include "orvanta/configfile/configfileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// Creates path as an empty file only its owner may read and write (0600); false when a file
// is there already or none can be made.
bool CreatePrivateFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

FileResult ReadWholeConfigFile(const QString& path, std::string* bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::kCannotOpen;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return FileResult::kFailed;
    }
    bytes->assign(content.constData(), size_t(content.size()));
    return FileResult::kDone;
}

FileResult WriteWholeConfigFile(const QString& path, const std::string& bytes, QString* error) {
    // The file holds the panel's codes and passwords. A new one is first created empty with
    // the owner's mode alone; the save then takes the mode of the file it replaces, so the
    // content is never in a file others may read, and a file saved over keeps its mode.
    const bool created = CreatePrivateFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (created)
            QFile::remove(path);
        return FileResult::kCannotOpen;
    }
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        if (created)
            QFile::remove(path);
        return FileResult::kFailed;
    }
    return FileResult::kDone;
}

void ShowConfigFileError(QWidget* owner, int text, const QString& path) {
    ShowMessageBox(owner, FillTextArguments(InterfaceText(text), {path}) + QStringLiteral("\r\n"),
                   InterfaceText(11), MB_ICONWARNING);
}

void ShowConfigFileFault(QWidget* owner, const QString& error) {
    ShowMessageBox(owner, error.left(kErrorTextMax) + QStringLiteral("\r\n"), InterfaceText(11),
                   MB_ICONWARNING);
}
