/*
 * Learns, deletes and opens the settings of the panel's devices for the configuration dialog. A
 * learn stores its target in STAT, asks for an identifier, and leaves it in EnteredDeviceId and in
 * row 0 of the dialog's table; the caller then copies it into the device list and sets the
 * matching configuration bits. A deletion asks first, sends the panel its index, action and start
 * request in that order, and the caller then empties the same places. Changes are marked for
 * sending and saving through Flag or MarkChanged. The learn, delete and edit functions return 1
 * even when cancelled or given an index out of range.
 */
#include "orvanta/config/deviceactions.h"

#include <memory>

#include "orvanta/config/configglobals.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/configstore.h"
#include "orvanta/config/devices/cmdsmenudlg.h"
#include "orvanta/config/devices/enteriddlg.h"
#include "orvanta/config/devices/funcbuttonsdlg.h"
#include "orvanta/config/devices/outputcfgdlg.h"
#include "orvanta/config/devices/paneltext.h"
#include "orvanta/config/devices/pendantbuttonsdlg.h"
#include "orvanta/config/devices/radiozonedlgs.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/uiservices.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/nethook.h"
#include "paneldata/structures.h"

// Filled by EnrolDeviceId when it returns 1: the identifier in the first three bytes, lowest
// first, and the module in the fourth. A cancelled entry leaves the previous content, so read it
// only after a success.
BYTE EnteredDeviceId[4] = {};

namespace {

namespace cfg = paneldata::cfg;
namespace stat = paneldata::stat;
using paneldata::DeviceId;

// STAT: the index of the device to delete.
constexpr uint32_t kDeleteDeviceIndex = 2296;

// Each target is a mask made from a bit number. A learn or deletion stores one of these four as
// the whole Learn_Target_State word, replacing the target before it.
constexpr uint32_t kTargetPendant = 1u << stat::Target_Pendant_Bit;
constexpr uint32_t kTargetRadioZone = 1u << stat::Target_Radio_Zone_Bit;
constexpr uint32_t kTargetRadioOutput = 1u << stat::Target_Radio_Output_Bit;
constexpr uint32_t kTargetRadioKeypad = 1u << stat::Target_Radio_Keypad_Bit;
constexpr uint32_t kDeviceDeleteState = 1u << stat::Device_Delete_State_Bit;
constexpr uint32_t kStartDeviceActionRequest =
    1u << paneldata::evt_keypad::Start_Device_Action_Request_Event_Bit;

constexpr uint32_t kZoneLinkRadio = 1;
constexpr uint32_t kZoneLinkWired = 2;

constexpr UINT kErrorStyle = MB_TOPMOST | MB_ICONEXCLAMATION;
constexpr UINT kNoteStyle = MB_TOPMOST | MB_ICONINFORMATION;

template <class List>
List& StatList(uint32_t offset) {
    // Lays the type over STAT without a copy, so writing through the reference changes the
    // program's state at once. Nothing checks that the offset belongs to the type; the named
    // accessors below keep the pairs together.
    return *reinterpret_cast<List*>(paneldata::STAT + offset);
}
paneldata::RadioZoneIDsList& ZoneIds() {
    return StatList<paneldata::RadioZoneIDsList>(stat::RadioZoneIDsList);
}
paneldata::RadioOutputIDsList& OutputIds() {
    return StatList<paneldata::RadioOutputIDsList>(stat::RadioOutputIDsList);
}
paneldata::PendantIDsList& PendantIds() {
    return StatList<paneldata::PendantIDsList>(stat::PendantIDsList);
}
paneldata::KeypadIDsList& KeypadIds() {
    return StatList<paneldata::KeypadIDsList>(stat::KeypadIDsList);
}
paneldata::RadioZonesConfig& ZonesConfig() {
    return StatList<paneldata::RadioZonesConfig>(stat::RadioZonesConfig);
}
paneldata::RadioOutputsConfig& OutputsConfig() {
    return StatList<paneldata::RadioOutputsConfig>(stat::RadioOutputsConfig);
}

// Indexes count from 0 while the texts show index + 1. This test must come before an index is used
// in a list or as a bit number.
bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

// Leaves out the fourth byte, the module, which PairKeypad reads for itself.
DeviceId EnteredId() {
    return DeviceId{{EnteredDeviceId[0], EnteredDeviceId[1], EnteredDeviceId[2]}};
}

// Changes one bit and writes the whole word back, so the bits of the other devices stay: word 5
// with bit 1 on becomes 7, and with bit 0 off becomes 4. The bit must be 0 to 31, since a longer
// shift of a 32-bit value is undefined.
void SetCfgBit(uint32_t offset, int bit, bool on) {
    const uint32_t word = CfgWord(offset);
    SetCfgWord(offset, on ? word | 1u << bit : word & ~(1u << bit));
}

void SetStat32(uint32_t offset, uint32_t value) {
    paneldata::WriteU32(paneldata::kSTAT, offset, value);
}
// The program sends nothing of the deletion while its gate word is 0.
bool SendsAllowed() {
    return paneldata::ReadU32(paneldata::kSTAT, stat::Command_Channel) != 0;
}
// One send of the deletion and the hook that follows it while the network is online.
struct HookArgs {
    int structure, field, kind, element, value;
};
// With the gate closed both the send and the hook are left out and the caller is not told, so the
// program's own lists still change.
void SendAndHook(BYTE structure, WORD offset, WORD length, DWORD value, HookArgs hook) {
    if (!SendsAllowed())
        return;
    SendPanelField(0, structure, offset, length, value);
    paneldata::NetEventHookIfOnline(hook.structure, hook.field, hook.kind, hook.element,
                                    hook.value);
}

QString WithLineEnd(const QString& text) {
    return text + QStringLiteral("\r\n");
}

void ShowError(const QString& text) {
    ShowMessageBox(ActiveConfigModeDlg, WithLineEnd(text), InterfaceText(11), kErrorStyle);
}

// Starts a learn: the target into the program's STAT (the identifier dialog reads it).
bool Learn(int index, uint32_t target, int prompt, int title) {
    // Must be stored before the dialog opens. It stays set when the entry is cancelled.
    SetStat32(stat::Learn_Target_State, target);
    return EnrolDeviceId(index, prompt, title, 0) == 1;
}

// Starts a deletion: the target to the panel, then the question.
bool Delete(int index, uint32_t target, int targetHookField, int prompt, int title) {
    // The target goes out before the question is asked. After a No the panel has been sent the
    // target but no start request, as ConfirmDeviceDelete sends that only after a Yes.
    SetStat32(stat::Learn_Target_State, target);
    SendAndHook(paneldata::kSTAT, WORD(stat::Learn_Target_State), 4, target,
                {1, targetHookField, 25, 0, 0});
    return ConfirmDeviceDelete(index, prompt, title) == 1;
}

// The configuration changed and waits to be sent and saved.
void MarkChanged() {
    ConfigModified = 1;
    // The sent mark belongs to the dialog and can be cleared only while one is open;
    // ConfigModified is set in either case.
    if (ActiveConfigModeDlg)
        ActiveConfigModeDlg->m_configSent = 0;
}

// Marks one device list on top of the general marks. Actions that change no device list here call
// MarkChanged alone.
void Flag(DeviceListIndex list) {
    DeviceListChanged[list] = 1;
    MarkChanged();
}

}  // namespace

// Asks again until the identifier is unique or the dialog is cancelled. A cancel returns 0 with
// the table and EnteredDeviceId untouched; 1 means both are filled, and the caller still has to
// store the identifier in its list.
int EnrolDeviceId(int index, int promptText, int titleText, uint32_t initialId) {
    uint32_t id = initialId;
    for (;;) {
        CEnterIdDlg dlg(ActiveConfigModeDlg);
        dlg.m_prompt = InterfaceTextWithNumber(promptText, index + 1);
        dlg.m_title = PanelStringWithNumber(titleText, index + 1);
        dlg.m_id = id;
        dlg.m_module = 0;
        if (dlg.DoModal() != IDOK)
            return 0;
        // Kept for the next round, so after a duplicate the dialog opens with the refused number
        // instead of an empty start.
        id = dlg.m_id;
        const QByteArray text = QByteArray::number(id);
        bool duplicate = false;
        if (ActiveConfigModeDlg) {
            // Row 0 of the shown page holds one identifier per column as decimal text, so the page
            // must be that of the device being learnt. If column 0 holds 1234, entering 1234 for
            // column 2 is refused; the device's own column is skipped, so its present number may
            // be entered again. Empty cells match nothing, as the number has at least one digit.
            const CSmartTable& table = ActiveConfigModeDlg->m_table;
            for (int col = 0; col < table.GetColumnCount() && !duplicate; ++col)
                duplicate = col != index && table.GetCellText(0, col) == text;
        }
        if (duplicate) {
            ShowError(PanelString(268));
            continue;
        }
        // Lowest byte first: 1193046, which is 0x123456, is stored as 0x56, 0x34, 0x12. Bits above
        // the 24th are not kept.
        EnteredDeviceId[0] = BYTE(id);
        EnteredDeviceId[1] = BYTE(id >> 8);
        EnteredDeviceId[2] = BYTE(id >> 16);
        EnteredDeviceId[3] = BYTE(dlg.m_module);
        // When the low 24 bits are all ones the cell is shown empty, though the bytes above still
        // go to the caller.
        if (ActiveConfigModeDlg)
            ActiveConfigModeDlg->m_table.SetCellText(0, index,
                                                     (id & 0xFFFFFF) == 0xFFFFFF ? QByteArray() : text);
        return 1;
    }
}

// Returns 0 for any answer but Yes, before the cell or the deletion state has changed. After a Yes
// it returns 1 even if SendAndHook sent nothing, and the caller clears its list.
int ConfirmDeviceDelete(int index, int promptText, int titleText) {
    if (ShowMessageBox(ActiveConfigModeDlg, WithLineEnd(InterfaceTextWithNumber(promptText, index + 1)),
                       PanelStringWithNumber(titleText, index + 1), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (ActiveConfigModeDlg)
        ActiveConfigModeDlg->m_table.SetCellText(0, index, QByteArray());
    // The index and then the action are stored and sent ahead of the start request, so that both
    // have gone out when the request follows. Keep this order.
    SetStat32(kDeleteDeviceIndex, uint32_t(index));
    SendAndHook(paneldata::kSTAT, WORD(kDeleteDeviceIndex), 4, DWORD(index), {1, 188, 65, 0, index});
    SetStat32(stat::Device_Action_State, kDeviceDeleteState);
    SendAndHook(paneldata::kSTAT, WORD(stat::Device_Action_State), 4, kDeviceDeleteState,
                {1, 186, 25, 0, 0});
    // The request is an event and not a stored field: its length is 0 and the event's mask travels
    // as the value.
    SendAndHook(BYTE(paneldata::evt_keypad::kNo), WORD(paneldata::evt_keypad::Flags), 0,
                kStartDeviceActionRequest, {17, 23, 1, 0, 0});
    return 1;
}

// The range test comes first, so a bad index never opens the dialog. On success the identifier,
// the active bit and the link kind are set together.
int LearnRadioZone(int zone) {
    if (!InRange(zone, paneldata::kRadioZoneCount) || !Learn(zone, kTargetRadioZone, 35, 263))
        return 1;
    ZoneIds().ids[zone] = EnteredId();
    Flag(kRadioZoneIDsListChanged);
    SetCfgBit(cfg::Zone_is_Active, zone, true);
    // The link kind has a whole word per zone, unlike the active bits that share one: index 5 lies
    // 20 bytes after the first.
    SetCfgWord(cfg::alt_flags_zone_link + 4 * uint32_t(zone), kZoneLinkRadio);
    return 1;
}

int DeleteRadioZone(int zone) {
    if (!InRange(zone, paneldata::kRadioZoneCount) ||
        !Delete(zone, kTargetRadioZone, 178, 39, 267))
        return 1;
    ZoneIds().ids[zone] = DeviceId{};
    // The place holds no device any more, nor its type and settings: a device learnt there
    // later has settings only once the panel has reported its type.
    ZonesConfig().zones[zone] = paneldata::RadioDeviceRecord{};
    Flag(kRadioZoneIDsListChanged);
    // For zones 1 to 30 only this bit goes off, and the link word keeps its value.
    SetCfgBit(cfg::Zone_is_Active, zone, false);
    // Zones 31 and 32 are wired when they have no radio device.
    if (zone >= 30)
        SetCfgWord(cfg::alt_flags_zone_link + 4 * uint32_t(zone), kZoneLinkWired);
    return 1;
}

int LearnRadioOutput(int output) {
    if (!InRange(output, paneldata::kRadioOutputCount) ||
        !Learn(output, kTargetRadioOutput, 37, 273))
        return 1;
    OutputIds().ids[output] = EnteredId();
    Flag(kRadioOutputIDsListChanged);
    SetCfgBit(cfg::Radio_Output, output, true);
    // Learning turns monitoring on for whichever output it is, but deletion turns it off just for
    // indexes 0 to 2: output 4, index 3, keeps this bit after its device is deleted.
    SetCfgBit(cfg::Enable_Output_Monitoring, output, true);
    return 1;
}

int DeleteRadioOutput(int output) {
    if (!InRange(output, paneldata::kRadioOutputCount) ||
        !Delete(output, kTargetRadioOutput, 179, 40, 275))
        return 1;
    OutputIds().ids[output] = DeviceId{};
    // Emptied with the identifier, so that the old device's type cannot open a settings dialog for
    // this place.
    OutputsConfig().outputs[output] = paneldata::RadioDeviceRecord{};
    Flag(kRadioOutputIDsListChanged);
    SetCfgBit(cfg::Radio_Output, output, false);
    // Outputs 1 to 3 are monitored only as radio outputs.
    if (output < 3)
        SetCfgBit(cfg::Enable_Output_Monitoring, output, false);
    return 1;
}

int LearnPendant(int user) {
    if (!InRange(user, paneldata::kPendantCount) || !Learn(user, kTargetPendant, 36, 149))
        return 1;
    PendantIds().ids[user] = EnteredId();
    Flag(kPendantIDsListChanged);
    // Pendants have no settings record here, so the identifier and this user bit are all that a
    // learn stores and a deletion clears.
    SetCfgBit(cfg::Pendant_User, user, true);
    return 1;
}

int DeletePendant(int user) {
    if (!InRange(user, paneldata::kPendantCount) || !Delete(user, kTargetPendant, 177, 41, 265))
        return 1;
    PendantIds().ids[user] = DeviceId{};
    Flag(kPendantIDsListChanged);
    SetCfgBit(cfg::Pendant_User, user, false);
    return 1;
}

int PairKeypad(int keypad) {
    if (!InRange(keypad, paneldata::kKeypadListCount) ||
        !Learn(keypad, kTargetRadioKeypad, 157, 794))
        return 1;
    paneldata::KeypadIdRecord& record = KeypadIds().keypads[keypad];
    record.id = EnteredId();
    // The module chosen in the identifier dialog becomes the keypad's type. It must be taken
    // before another learn overwrites EnteredDeviceId. No configuration bit goes with a keypad.
    record.type = EnteredDeviceId[3];
    Flag(kKeypadIDsListChanged);
    return 1;
}

int RemoveKeypad(int keypad) {
    if (!InRange(keypad, paneldata::kKeypadListCount) ||
        !Delete(keypad, kTargetRadioKeypad, 183, 158, 795))
        return 1;
    paneldata::KeypadIdRecord& record = KeypadIds().keypads[keypad];
    record.id = DeviceId{};
    // An empty keypad place needs this type as well as the empty identifier, since the record
    // holds both.
    record.type = paneldata::kNoKeypad;
    Flag(kKeypadIDsListChanged);
    return 1;
}

// Asks for no identifier and sends nothing; only the user's bit changes. The limit of 32 is the
// number of bits in the word, and other users are ignored.
int LearnAccessTag(int user) {
    if (InRange(user, 32)) {
        SetCfgBit(cfg::Access_Tag_User, user, true);
        MarkChanged();
    }
    return 1;
}

int DeleteAccessTag(int user) {
    if (InRange(user, 32)) {
        SetCfgBit(cfg::Access_Tag_User, user, false);
        MarkChanged();
    }
    return 1;
}

namespace {

// Runs a settings dialog of a radio device; Done marks its list for sending.
template <class Dialog>
void RunDeviceDialog(int index, int headerText, DeviceListIndex list) {
    // Dialog must offer m_deviceIndex, m_header and DoModal. Closing it with anything but OK marks
    // nothing.
    Dialog dlg(ActiveConfigModeDlg);
    dlg.m_deviceIndex = index;
    dlg.m_header = InterfaceTextWithNumber(headerText, index + 1);
    if (dlg.DoModal() == IDOK)
        Flag(list);
}

constexpr int kZoneDeviceHeader = 45;
constexpr int kOutputDeviceHeader = 166;

// Gives the dialogs one plain function signature, so that ZoneDialogOf can return any of them as a
// pointer.
template <class Dialog>
void RunZoneDialog(int zone) {
    RunDeviceDialog<Dialog>(zone, kZoneDeviceHeader, kRadioZonesConfigChanged);
}

// The settings dialog of a zone device type; null for a type without one.
using ZoneDialog = void (*)(int zone);
// The type codes are characters, not small numbers: '1' is 49. A type added here becomes editable
// and known at once, because CanEditZoneDevice and KnownZoneType both ask this function.
ZoneDialog ZoneDialogOf(uint8_t type) {
    switch (type) {
        case '1': return &RunZoneDialog<CPIRCfgDlg>;
        case '2': return &RunZoneDialog<CMagCfgDlg>;
        case '<': return &RunZoneDialog<CTFMCfgDlg>;
        case '6': return &RunZoneDialog<CGBDCfgDlg>;
        case '5': return &RunZoneDialog<CGasCfgDlg>;
        case '8': return &RunZoneDialog<CFloodCfgDlg>;
        case '7': return &RunZoneDialog<CCamPIRCfgDlg>;
        default: return nullptr;
    }
}

bool KnownZoneType(uint8_t type) {
    // Type '4' is known but has no dialog, so a learnt device of this type gets the message of
    // text 546 and not that of text 81.
    return type == '4' || ZoneDialogOf(type) != nullptr;
}

// A type of the device range whose identifier is not learnt: nothing to configure yet.
bool NotLearned(uint8_t type, const DeviceId& id) {
    // The range runs from '1', 49, to 0x98, 152. Type '2' with identifier 0 gives true; type 0
    // gives false whatever the identifier.
    return type >= '1' && type <= 0x98 && paneldata::DeviceIdValue(id) == 0;
}

}  // namespace

bool CanEditZoneDevice(int zone) {
    // The range test must stay first, as the other two read the lists at this index.
    return InRange(zone, paneldata::kRadioZoneCount) &&
           ZoneDialogOf(ZonesConfig().zones[zone].type) != nullptr &&
           !paneldata::IsNoDevice(ZoneIds().ids[zone]);
}

bool CanEditOutputDevice(int output) {
    // 'W' is the one output type with a settings dialog.
    return InRange(output, paneldata::kRadioOutputCount) &&
           OutputsConfig().outputs[output].type == 'W' &&
           !paneldata::IsNoDevice(OutputIds().ids[output]);
}

int EditZoneDevice(int zone) {
    if (!InRange(zone, paneldata::kRadioZoneCount))
        return 1;
    const uint8_t type = ZonesConfig().zones[zone].type;
    const DeviceId& id = ZoneIds().ids[zone];
    // CanEditZoneDevice has shown that the type has a dialog, so the pointer called next is not
    // null. Otherwise a known type with a device, or a type in range with identifier 0, gets text
    // 546; the rest, such as type 0, get text 81.
    if (CanEditZoneDevice(zone))
        ZoneDialogOf(type)(zone);
    else if ((KnownZoneType(type) && !paneldata::IsNoDevice(id)) || NotLearned(type, id))
        ShowError(PanelString(546));
    else
        ShowError(InterfaceText(81));
    return 1;
}

int EditOutputDevice(int output) {
    if (!InRange(output, paneldata::kRadioOutputCount))
        return 1;
    const uint8_t type = OutputsConfig().outputs[output].type;
    const DeviceId& id = OutputIds().ids[output];
    // The same choice as for zones, with 'E' as the known type that has no dialog.
    if (CanEditOutputDevice(output))
        RunDeviceDialog<COutputCfgDlg>(output, kOutputDeviceHeader, kRadioOutputsConfigChanged);
    else if ((type == 'E' && !paneldata::IsNoDevice(id)) || NotLearned(type, id))
        ShowError(PanelString(546));
    else
        ShowError(InterfaceText(81));
    return 1;
}

int EditControlMenu(int keypad) {
    if (!InRange(keypad, paneldata::kKeypadListCount))
        return 1;
    CCmdsMenuDlg dlg(ActiveConfigModeDlg);
    // The dialog takes the index from 0 and the header the number from 1: index 0 is shown as 1.
    dlg.m_keypadIndex = keypad;
    dlg.m_header = InterfaceTextWithNumber(43, keypad + 1);
    if (dlg.DoModal() == IDOK)
        MarkChanged();
    return 1;
}

int EditFunctionButtons(int keypad) {
    if (!InRange(keypad, paneldata::kKeypadListCount))
        return 1;
    CFuncButtonsDlg dlg(ActiveConfigModeDlg);
    dlg.m_keypadIndex = keypad;
    dlg.m_header = InterfaceTextWithNumber(44, keypad + 1);
    // Only OK counts as a change; a cancel leaves the sent and modified marks as they were.
    if (dlg.DoModal() == IDOK)
        MarkChanged();
    return 1;
}

int EditPendantButtons(int user) {
    // The user is limited by the size of the pendant list, the same limit as in LearnPendant.
    if (!InRange(user, paneldata::kPendantCount))
        return 1;
    CPendantButtonsDlg dlg(ActiveConfigModeDlg);
    dlg.m_userIndex = user;
    dlg.m_header = InterfaceTextWithNumber(34, user + 1);
    if (dlg.DoModal() == IDOK)
        MarkChanged();
    return 1;
}

// Shows a note whichever index is passed, and changes and marks nothing. Without an open dialog it
// does nothing at all.
int EditVoiceMessage(int) {
    if (ActiveConfigModeDlg)
        ShowMessageBox(ActiveConfigModeDlg, WithLineEnd(InterfaceText(82)), InterfaceText(11),
                       kNoteStyle);
    return 1;
}
