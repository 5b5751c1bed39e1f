/*
 * Plays the panel's side of radio device handling on the STAT structure: it sends the device
 * lists, enrols devices from written ID lists and deletes them on request. PanelDevices puts
 * itself in front of the frame hook it finds, claims ID-list writes and deletions, and passes
 * other frames on. Both actions edit a copy of STAT, store it whole and then send all the lists.
 * Enrolment finds only devices added as in the air beforehand. Hooks stacked this way must be
 * removed in reverse order.
 */
#include "testing/panelsim/paneldevices.h"

#include <algorithm>

#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;
namespace ek = paneldata::evt_keypad;

// STAT: the index of the device to delete.
constexpr uint32_t kDeleteDeviceIndex = 2296;
// The target word is compared as a whole with these, so a word with two target bits set selects no
// list.
constexpr uint32_t kTargetPendant = 1u << st::Target_Pendant_Bit;
constexpr uint32_t kTargetRadioZone = 1u << st::Target_Radio_Zone_Bit;
constexpr uint32_t kTargetRadioOutput = 1u << st::Target_Radio_Output_Bit;
constexpr uint32_t kTargetRadioKeypad = 1u << st::Target_Radio_Keypad_Bit;
constexpr uint32_t kDeviceDeleteState = 1u << st::Device_Delete_State_Bit;
constexpr uint32_t kDeviceNormalState = 1u << st::Device_Normal_State_Bit;
constexpr uint32_t kStartDeviceAction = 1u << ek::Start_Device_Action_Request_Event_Bit;

// IDs are three bytes, lowest first: 0x56, 0x34, 0x12 read as 0x123456.
uint32_t IdAt(const std::vector<uint8_t>& stat, uint32_t offset) {
    return uint32_t(stat[offset]) | uint32_t(stat[offset + 1]) << 8 |
           uint32_t(stat[offset + 2]) << 16;
}

// Offset and size must both match, so a write to part of a list does not count.
bool IsBlockWrite(const SimFrame& frame, uint32_t offset, uint32_t size) {
    return frame.structure == pd::kSTAT && frame.offset == offset && frame.count == size;
}

}  // namespace

// Serves both for sending and for recognising writes, so a block added here is also echoed when
// written. The order is the order of sending.
std::vector<DeviceListBlock> DeviceListBlocks() {
    return {{uint16_t(st::RadioZonesConfig), uint16_t(st::RadioZonesConfig_Size)},
            {uint16_t(st::RadioZoneIDsList), uint16_t(st::RadioZoneIDsList_Size)},
            {uint16_t(st::RadioOutputIDsList), uint16_t(st::RadioOutputIDsList_Size)},
            {uint16_t(st::PendantIDsList), uint16_t(st::PendantIDsList_Size)},
            {uint16_t(st::KeypadIDsList), uint16_t(st::KeypadIDsList_Size)},
            {uint16_t(st::RadioOutputsConfig), uint16_t(st::RadioOutputsConfig_Size)}};
}

// Stops at the first failed send, leaving the later lists unsent.
bool SendDeviceLists(PanelSimulator& panel) {
    for (const DeviceListBlock& b : DeviceListBlocks())
        if (!SendDeviceList(panel, b))
            return false;
    return true;
}

// Cuts the block from a fresh copy of STAT; offset plus size must lie within the structure.
bool SendDeviceList(PanelSimulator& panel, const DeviceListBlock& list) {
    const std::vector<uint8_t> stat = panel.model().Structure(pd::kSTAT);
    const std::vector<uint8_t> block(stat.begin() + list.offset,
                                     stat.begin() + list.offset + list.size);
    return panel.Send(EncodeFrame(pd::kSTAT, list.offset, list.size, block));
}

// found may be null, and is left untouched when nothing matches.
bool IsDeviceListWrite(const SimFrame& frame, DeviceListBlock* found) {
    for (const DeviceListBlock& b : DeviceListBlocks()) {
        if (IsBlockWrite(frame, b.offset, b.size)) {
            if (found != nullptr)
                *found = b;
            return true;
        }
    }
    return false;
}

// next_ is read before the new hook goes in; read afterwards, it would lead back to this object.
PanelDevices::PanelDevices(PanelSimulator& panel) : panel_(panel), next_(panel.frameHook()) {
    panel_.SetFrameHook(
        [this](PanelSimulator& p, const SimFrame& frame) { return OnFrame(p, frame); });
}

PanelDevices::~PanelDevices() { panel_.SetFrameHook(next_); }

void PanelDevices::AddDeviceInAir(uint32_t id, uint8_t type) {
    std::lock_guard<std::mutex> guard(lock_);
    // The ID lists hold 24 bits, so a wider value would never match in EnrolFromList.
    inAir_.push_back({id & 0xFFFFFF, type});
}

std::vector<DeviceInAir> PanelDevices::DevicesInAir() const {
    std::lock_guard<std::mutex> guard(lock_);
    return inAir_;
}

size_t PanelDevices::DeletionsDone() const {
    std::lock_guard<std::mutex> guard(lock_);
    return deletions_;
}

bool PanelDevices::OnFrame(PanelSimulator& panel, const SimFrame& frame) {
    if (IsBlockWrite(frame, st::RadioZoneIDsList, st::RadioZoneIDsList_Size) ||
        IsBlockWrite(frame, st::RadioOutputIDsList, st::RadioOutputIDsList_Size)) {
        // A write the model refuses is still claimed, but nothing is enrolled or sent back.
        if (!panel_.model().ApplyWrite(frame))
            return true;
        if (frame.offset == st::RadioZoneIDsList)
            EnrolFromList(st::RadioZoneIDsList, st::RadioZonesConfig, pd::kRadioZoneCount);
        else
            EnrolFromList(st::RadioOutputIDsList, st::RadioOutputsConfig, pd::kRadioOutputCount);
        // All lists go out, not just the written one, because enrolment may also have changed the
        // settings block.
        SendDeviceLists(panel_);
        return true;
    }
    // The start bit deletes only while the action state asks for it; otherwise the frame goes on
    // to the next hook.
    if (frame.structure == ek::kNo && frame.offset == ek::Flags && frame.count == kSetBits &&
        (frame.value() & kStartDeviceAction) &&
        panel_.model().ReadU32(pd::kSTAT, st::Device_Action_State) == kDeviceDeleteState) {
        DeleteDevice();
        // Other requests in the same word go on to the other behaviours.
        const uint32_t rest = frame.value() & ~kStartDeviceAction;
        // The next hook gets a copy without the start bit, and only if other bits remain. Its
        // answer is ignored, as the frame is already handled.
        if (rest != 0 && next_) {
            SimFrame others = frame;
            pd::Store32(others.data.data(), rest);
            next_(panel, others);
        }
        return true;
    }
    return next_ && next_(panel, frame);
}

void PanelDevices::EnrolFromList(uint32_t idList, uint32_t configList, int count) {
    PanelModel& m = panel_.model();
    std::vector<uint8_t> stat = m.Structure(pd::kSTAT);
    const std::vector<DeviceInAir> inAir = DevicesInAir();
    for (int i = 0; i < count; ++i) {
        // IDs lie 3 bytes apart and settings 5, so device 2 has its ID at +6 and its settings at
        // +10.
        const uint32_t id = IdAt(stat, idList + 3 * uint32_t(i));
        const auto device = std::find_if(inAir.begin(), inAir.end(),
                                         [id](const DeviceInAir& d) { return d.id == id; });
        if (id == 0 || id == 0xFFFFFF || device == inAir.end())
            continue;
        uint8_t& type = stat[configList + 5 * uint32_t(i)];
        // A device whose type is already right keeps its settings, so writing the same list again
        // does not wipe them.
        if (type != device->type) {
            // A newly learnt device starts with its settings cleared.
            std::fill_n(stat.begin() + configList + 5 * i, 5, uint8_t(0));
            // Must follow the fill, because the type is the first of the five bytes just cleared.
            type = device->type;
        }
    }
    m.SetStructure(pd::kSTAT, stat);
}

void PanelDevices::DeleteDevice() {
    PanelModel& m = panel_.model();
    std::vector<uint8_t> stat = m.Structure(pd::kSTAT);
    const uint32_t target = pd::Load32(stat.data() + st::Learn_Target_State);
    const uint32_t index = pd::Load32(stat.data() + kDeleteDeviceIndex);
    auto clear = [&stat](uint32_t offset, uint32_t size) {
        std::fill_n(stat.begin() + offset, size, uint8_t(0));
    };
    // The index is checked against the list's count before it is used as an offset. A target or
    // index that fits no branch clears nothing, yet the state still returns to normal.
    if (target == kTargetRadioZone && index < uint32_t(pd::kRadioZoneCount)) {
        clear(st::RadioZoneIDsList + 3 * index, 3);
        clear(st::RadioZonesConfig + 5 * index, 5);
    } else if (target == kTargetRadioOutput && index < uint32_t(pd::kRadioOutputCount)) {
        clear(st::RadioOutputIDsList + 3 * index, 3);
        clear(st::RadioOutputsConfig + 5 * index, 5);
    } else if (target == kTargetPendant && index < uint32_t(pd::kPendantCount)) {
        clear(st::PendantIDsList + 3 * index, 3);
    } else if (target == kTargetRadioKeypad && index < uint32_t(pd::kKeypadListCount)) {
        // Keypad records are 8 bytes with the ID at 4 to 6, so index 2 starts at +16 and its ID at
        // +20. The first byte marks the place as free.
        const uint32_t record = st::KeypadIDsList + 8 * index;
        clear(record + 4, 3);
        stat[record] = pd::kNoKeypad;
    }
    pd::Store32(stat.data() + st::Device_Action_State, kDeviceNormalState);
    m.SetStructure(pd::kSTAT, stat);
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++deletions_;
    }
    // The lists go before the state word, so a library waiting for the normal state already has
    // the lists without the device.
    SendDeviceLists(panel_);
    panel_.SendWord(pd::kSTAT, uint16_t(st::Device_Action_State), 4, kDeviceNormalState);
}

}  // namespace panelsim
