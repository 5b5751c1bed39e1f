/*
 * Connects the button cells of the configuration table with the functions that carry out their
 * work. An item is first resolved to an action, by its number, its kind or its own hook, and the
 * action is then looked up in a fixed table that gives the callback the cell can call. Captions
 * are read afresh from the panel's status image at each call, so nothing is cached here.
 */
#include "orvanta/config/cellbuttons.h"

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/deviceactions.h"
#include "orvanta/orvanta.h"
#include "paneldata/devicelists.h"
#include "paneldata/structures.h"

namespace {

namespace st = paneldata::stat;

// The table calls a button with its column and wants nothing back; the actions answer an int.
template <int (*Action)(int)>
void Release(int column) {
    Action(column);
}

// A learn or a deletion changes the device lists: the column shows them at once.
template <int (*Action)(int)>
void ReleaseDeviceAction(int column) {
    Action(column);
    // Looked at after the action, so the column is redrawn in the dialog that is active by then,
    // if there is one.
    if (ActiveConfigModeDlg)
        ActiveConfigModeDlg->ShowDeviceColumn(column);
}

struct ButtonAction {
    ConfigItemHook action;
    CSmartCell::ButtonCallback callback;
};

// Each row names its action twice, as the key to search for and as the template argument of its
// callback, and the two must agree. A hook without a row here gives a button that does nothing.
constexpr ButtonAction kActions[] = {
    {&LearnPendant, &ReleaseDeviceAction<&LearnPendant>},
    {&DeletePendant, &ReleaseDeviceAction<&DeletePendant>},
    {&LearnRadioOutput, &ReleaseDeviceAction<&LearnRadioOutput>},
    {&DeleteRadioOutput, &ReleaseDeviceAction<&DeleteRadioOutput>},
    {&LearnRadioZone, &ReleaseDeviceAction<&LearnRadioZone>},
    {&DeleteRadioZone, &ReleaseDeviceAction<&DeleteRadioZone>},
    {&PairKeypad, &ReleaseDeviceAction<&PairKeypad>},
    {&RemoveKeypad, &ReleaseDeviceAction<&RemoveKeypad>},
    {&LearnAccessTag, &Release<&LearnAccessTag>},
    {&DeleteAccessTag, &Release<&DeleteAccessTag>},
    {&EditZoneDevice, &Release<&EditZoneDevice>},
    {&EditOutputDevice, &Release<&EditOutputDevice>},
    {&EditControlMenu, &Release<&EditControlMenu>},
    {&EditFunctionButtons, &Release<&EditFunctionButtons>},
    {&EditPendantButtons, &Release<&EditPendantButtons>},
    {&EditVoiceMessage, &Release<&EditVoiceMessage>},
};

// The item numbers are tested before the kind, so the zone and output device items get their
// dialogs whatever kind or hook they carry. A null hook matches no row of kActions.
ConfigItemHook ActionOf(const CFG_ITEM* item) {
    if (IsItemNumber(item, kItemNoZoneDevice))
        return &EditZoneDevice;
    if (IsOutputDeviceItem(item))
        return &EditOutputDevice;
    switch (item->kind) {
        case kItemControlMenu:
            return &EditControlMenu;
        case kItemFunctionButtons:
            return &EditFunctionButtons;
        case kItemPendantButtons:
            return &EditPendantButtons;
        case kItemVoiceMessage:
            return &EditVoiceMessage;
        default:
            return GetItemHook(item, CFG_ATTR_HOOK);
    }
}

const paneldata::DeviceId* ListId(uint32_t listOffset, int count, int i) {
    if (i < 0 || i >= count)
        return nullptr;
    // The list offset is added before the cast and i after it, so i counts whole ids.
    return reinterpret_cast<const paneldata::DeviceId*>(paneldata::STAT + listOffset) + i;
}

}  // namespace

CSmartCell::ButtonCallback ButtonCallbackOf(const CFG_ITEM* item) {
    if (!item)
        return nullptr;
    const ConfigItemHook action = ActionOf(item);
    for (const ButtonAction& a : kActions)
        if (a.action == action)
            return a.callback;
    return nullptr;
}

QByteArray ButtonCaption(const CFG_ITEM* item, int i) {
    const paneldata::DeviceId* id = nullptr;
    // The first three lists are plain arrays of ids. The keypad list holds records with the id as
    // a member, so it is indexed by record and not through ListId.
    if (IsItemNumber(item, kItemNoLearnPendant))
        id = ListId(st::PendantIDsList, paneldata::kPendantCount, i);
    else if (IsItemNumber(item, kItemNoLearnRadioOutput))
        id = ListId(st::RadioOutputIDsList, paneldata::kRadioOutputCount, i);
    else if (IsItemNumber(item, kItemNoLearnRadioZone))
        id = ListId(st::RadioZoneIDsList, paneldata::kRadioZoneCount, i);
    else if (IsItemNumber(item, kItemNoPairKeypad) && i >= 0 && i < paneldata::kKeypadListCount)
        id = &reinterpret_cast<const paneldata::KeypadIdRecord*>(paneldata::STAT +
                                                                 st::KeypadIDsList)[i]
                  .id;
    if (!id)
        return QByteArray();
    const uint32_t value = paneldata::DeviceIdValue(*id);
    // 0xFFFFFF marks an empty place in all four lists, but 0 does so only for keypads: a pendant
    // with id 0 is captioned "0".
    if (value == 0xFFFFFFu || (value == 0 && IsItemNumber(item, kItemNoPairKeypad)))
        return QByteArray();
    return QByteArray::number(value);
}

bool IsDeviceSettingsLocked(const CFG_ITEM* item, int i) {
    if (IsItemNumber(item, kItemNoZoneDevice))
        return !CanEditZoneDevice(i);
    if (IsOutputDeviceItem(item))
        return !CanEditOutputDevice(i);
    return false;
}
