// The configuration dialog's file commands: New, Open, Save and the check after loading.
// A file is read whole and applied to copies of the image and the lists, which replace the
// working ones together only when all went well; a file is written through a temporary file
// that replaces the old one only once every byte is written.

#include <QApplication>
#include <array>
#include <cstring>
#include <mutex>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/devices/paneltext.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/configfileio.h"
#include "orvanta/configfile/loadchecks.h"
#include "orvanta/configfile/saveconfigfile.h"
#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/platform/waitcursor.h"
#include "orvanta/platform/wholefile.h"
#include "orvanta/programmodel.h"
#include "orvanta/uiservices.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

namespace {

// The question whether to save (panel text) and its caption "Save Configuration".
constexpr int kSaveQuestionText = 663;
constexpr int kSaveCaption = 97;

using CfgCopy = std::array<uint8_t, paneldata::kCfgSize>;

// A configuration file applied to copies of the working image and lists.
struct LoadedConfig {
    CfgCopy image;
    ConfigDeviceLists lists;
    ConfigDeviceListFlags flags;
};

// The configuration lines, and with withDeviceLists the device-list pass.
LoadedConfig ApplyConfigFile(const std::string& bytes, bool withDeviceLists) {
    LoadedConfig loaded;
    std::memcpy(loaded.image.data(), paneldata::CurrentCfg, paneldata::kCfgSize);
    ReadConfigFile(bytes, loaded.image.data());
    paneldata::Store32(loaded.image.data() + cfg::end_marker, paneldata::kCfgEndMarker);
    loaded.lists = ProgramDeviceLists();
    loaded.flags = {DeviceListChanged[kRadioZoneIDsListChanged] != 0,
                    DeviceListChanged[kRadioOutputIDsListChanged] != 0,
                    DeviceListChanged[kKeypadIDsListChanged] != 0,
                    DeviceListChanged[kPendantIDsListChanged] != 0};
    if (withDeviceLists)
        ApplyDeviceListLines(bytes, loaded.lists, loaded.flags);
    return loaded;
}

void CommitConfig(const LoadedConfig& loaded) {
    {
        std::lock_guard lock(paneldata::ModelLock());
        std::memcpy(paneldata::CurrentCfg, loaded.image.data(), paneldata::kCfgSize);
    }
    StoreProgramDeviceLists(loaded.lists);
    DeviceListChanged[kRadioZoneIDsListChanged] = loaded.flags.radioZones;
    DeviceListChanged[kRadioOutputIDsListChanged] = loaded.flags.radioOutputs;
    DeviceListChanged[kKeypadIDsListChanged] = loaded.flags.keypads;
    DeviceListChanged[kPendantIDsListChanged] = loaded.flags.pendants;
}

// Reads the whole file; false, with the fault shown, when it cannot.
bool ReadForLoad(QWidget* owner, const QString& path, std::string* bytes) {
    QString error;
    FileResult result;
    {
        WaitCursor wait;
        result = ReadWholeFile(path, kMaxConfigFileBytes, bytes, &error);
    }
    if (result == FileResult::kCannotOpen)
        ShowFileError(owner, 94, path);
    else if (result == FileResult::kTooLarge)
        ShowConfigFileTooLarge(owner, path);
    else if (result == FileResult::kFailed)
        ShowFileFault(owner, error);
    return result == FileResult::kDone;
}

// Device lists of a new configuration: no radio devices, no keypads.
void ClearDeviceLists() {
    std::lock_guard lock(paneldata::ModelLock());
    std::memset(paneldata::STAT + st::RadioZonesConfig, 0, st::RadioZonesConfig_Size);
    std::memset(paneldata::STAT + st::RadioOutputsConfig, 0, st::RadioOutputsConfig_Size);
    std::memset(paneldata::STAT + st::RadioZoneIDsList, 0, st::RadioZoneIDsList_Size);
    std::memset(paneldata::STAT + st::RadioOutputIDsList, 0, st::RadioOutputIDsList_Size);
    std::memset(paneldata::STAT + st::PendantIDsList, 0, st::PendantIDsList_Size);
    std::memset(paneldata::STAT + st::KeypadIDsList, 0xFF, st::KeypadIDsList_Size);
}

// The factory defaults with the names of the interface language, keeping the remote-access
// password the current connection uses.
void ResetToDefaultsKeepingPassword() {
    std::lock_guard lock(paneldata::ModelLock());
    const uint32_t password = paneldata::Load32(paneldata::CFG + cfg::remote_access_password);
    paneldata::ResetConfigToDefaults();
    WriteDefaultNames(int(GetInterfaceLanguage()));
    paneldata::Store32(paneldata::DefaultCfgImage + cfg::remote_access_password, password);
    std::memcpy(paneldata::CFG, paneldata::DefaultCfgImage, paneldata::kCfgSize);
    paneldata::CurrentCfg = paneldata::CFG;
}

void ShowFirstPage(CConfigModeDlg* dlg) {
    dlg->m_sideBar.ExpandGroup(0);
    dlg->m_shownSection = -1;
    dlg->m_shownPage = -1;
    dlg->ShowItemPage(0, 0, FALSE);
}

// New and Open save a changed configuration first; false when it is still unsaved (the save
// was cancelled or failed).
bool SavedFirst(QWidget* owner) {
    if (ConfigModified)
        SaveConfigFile(owner);
    return !ConfigModified;
}

void FocusSideBar() {
    if (ActiveConfigModeDlg)
        ActiveConfigModeDlg->m_sideBar.setFocus();
}

}  // namespace

bool SaveConfigFile(QWidget* owner) {
    const QString path = RunSaveFileDialog(ConfigFileDialogRequest(owner, 9));
    if (path.isEmpty())
        return false;
    std::string bytes;
    QString error;
    FileResult result;
    {
        WaitCursor wait;
        WriteConfigFile(paneldata::CurrentCfg, bytes);
        WriteDeviceListLines(ProgramDeviceLists(), bytes);
        result = WriteWholeFile(path, bytes, &error);
    }
    if (result != FileResult::kDone)
        ShowCannotCreate(owner, path, error);
    if (result == FileResult::kCannotOpen)
        return false;
    if (result == FileResult::kDone) {
        ConfigModified = 0;
        QApplication::beep();
    }
    FocusSideBar();
    return result == FileResult::kDone;
}

void CConfigModeDlg::OnFileNew() {
    if (!SavedFirst(this))
        return;
    const bool connected = PanelConnected();
    if (connected) {
        KeepConfigBeforeLoad();
        m_configSent = 0;
    }
    ClearDeviceLists();
    ResetToDefaultsKeepingPassword();
    if (connected) {
        RunAfterLoadChecks(this);
        for (int list : {kRadioZoneIDsListChanged, kRadioOutputIDsListChanged, kKeypadIDsListChanged,
                         kPendantIDsListChanged})
            DeviceListChanged[list] = 1;
    }
    m_filePath = InterfaceText(95);
    UpdateTitle();
    ShowFirstPage(this);
    m_sideBar.setFocus();
}

void CConfigModeDlg::OnFileOpen() {
    if (!SavedFirst(this))
        return;
    const QString path = RunOpenFileDialog(ConfigFileDialogRequest(this, 8));
    std::string bytes;
    if (path.isEmpty() || !ReadForLoad(this, path, &bytes))
        return;
    const LoadedConfig loaded = ApplyConfigFile(bytes, true);
    if (PanelConnected()) {
        KeepConfigBeforeLoad();
        m_configSent = 0;
    }
    CommitConfig(loaded);
    if (PanelConnected())
        RunAfterLoadChecks(this);
    m_filePath = path;
    UpdateTitle();
    ShowFirstPage(this);
    VerifyConfigFile(path, kDeviceListLineBytes);
}

bool OfferToSaveConfigFile(QWidget* owner) {
    const int answer =
        ShowMessageBox(owner, PanelString(kSaveQuestionText) + QStringLiteral("\r\n"),
                       InterfaceText(kSaveCaption), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
        return SaveConfigFile(owner);
    return answer != IDCANCEL;
}

void CConfigModeDlg::OnFileSave() {
    SaveConfigFile(this);
}

int CConfigModeDlg::VerifyConfigFile(const QString& path, int expected) {
    std::string bytes;
    if (!ReadForLoad(this, path, &bytes))
        return 0;
    int count = 0;
    {
        WaitCursor wait;
        const LoadedConfig loaded = ApplyConfigFile(bytes, false);
        if (PanelConnected()) {
            KeepConfigBeforeLoad();
            m_configSent = 0;
        }
        CommitConfig(loaded);
        count = CountMatchingDeviceBytes(bytes, ProgramDeviceLists());
    }
    if (count != expected) {
        // The check's own plain box, in English whatever the interface language.
        MessageBoxRequest box;
        box.owner = this;
        box.text = QStringLiteral("Load config file failed, Please try again.");
        box.caption = QStringLiteral("Load Config File");
        box.style = MB_OK | MB_ICONERROR;
        RunMessageBox(box);
    }
    if (PanelConnected())
        RunAfterLoadChecks(this);
    ShowFirstPage(this);
    return count;
}
