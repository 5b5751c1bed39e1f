/*
 * Turns the marked bits of three event structures into one-bit frames for the panel. A mark
 * records just the place of a bit; its value is read from the incoming copy at the moment of
 * sending. Frames leave in the order of the tables and nested loops below, not in the order the
 * bits were raised. Each sender also leaves the loop counters in STAT at their end values, with or
 * without frames. The senders do not clear their masks; SendOutgoingEvents does that after each
 * structure.
 */
#include "halvoranlink/keypad/outgoingevents.h"

#include <cstring>

#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/nethook.h"
#include "paneldata/elements.h"
#include "paneldata/structures.h"

namespace halvoranlink {

// Static storage starts zeroed, so nothing is marked before the first request.
EventSendMaskImages EventSendMasks;

namespace {

namespace ek = paneldata::evt_keypad;
namespace eu = paneldata::evt_user;
namespace erk = paneldata::evt_remote_keypad;
namespace st = paneldata::stat;

constexpr uint32_t kKeypads = paneldata::kKeypadCount;
constexpr uint32_t kUsers = paneldata::kUserCount;
constexpr uint32_t kZones = paneldata::kZoneCount;
constexpr uint32_t kOutputs = paneldata::kOutputCount;
constexpr uint32_t kAreas = paneldata::kAreaCount;
constexpr uint32_t kTimeZones = paneldata::kTimeZoneCount;

// The image's place in EventSendMaskImages::marked; -1 for a structure without an image.
int MaskIndex(int structNo) {
    switch (structNo) {
        case ek::kNo: return 0;
        case eu::kNo: return 1;
        case erk::kNo: return 2;
        default: return -1;
    }
}

// The 0 for other structures makes MaskWordValid refuse them, so one test covers both a wrong
// structure and a wrong offset.
uint32_t MaskSize(int structNo) {
    switch (structNo) {
        case ek::kNo: return sizeof EventSendMasks.keypad;
        case eu::kNo: return sizeof EventSendMasks.user;
        case erk::kNo: return sizeof EventSendMasks.remoteKeypad;
        default: return 0;
    }
}

bool MaskWordValid(int structNo, uint32_t offset, uint32_t bit) {
    const uint32_t size = MaskSize(structNo);
    // The size is tested before 4 is taken from it: with size 0 the unsigned difference would be
    // 0xFFFFFFFC and let nearly every offset through. For an image of 40 bytes the last accepted
    // offset is 36.
    return bit < 32 && size >= 4 && offset <= size - 4;
}

// Sends one bit when it is marked: set bits when the incoming copy holds it, else reset bits.
void SendMarkedBit(int structNo, uint32_t offset, uint32_t bit) {
    if (!EventSendMarked(structNo, offset, bit)) return;
    const uint32_t channel = paneldata::ReadU32(st::kNo, st::Command_Channel);
    // With no channel the bit is skipped, but its mark is still cleared afterwards, so the request
    // is dropped and not kept for a later pass.
    if (channel == 0) return;
    const uint16_t count = paneldata::TestBit(structNo, offset, int(bit)) ? kCountSetBits : kCountResetBits;
    // The frame carries a mask and not a bit number: bit 3 goes out as 0x8.
    WritePanelField(channel, uint8_t(structNo), uint16_t(offset), count, 1u << bit);
    NetEventHookIfOnline(structNo, int(offset), 0, int(bit), count == kCountSetBits ? 1 : 0);
}

// Writes the counters as finished loops leave them, one past the last index. A caller whose loops
// do not use a counter passes in its present value to keep it.
[[gnu::hot]] void SetLoopEnds(uint32_t keypad, uint32_t user, uint32_t zone, uint32_t output, uint32_t area) {
    paneldata::WriteU32(st::kNo, st::Current_Keypad, keypad);
    paneldata::WriteU32(st::kNo, st::Current_User, user);
    paneldata::WriteU32(st::kNo, st::Current_Zone, zone);
    paneldata::WriteU32(st::kNo, st::Current_Output, output);
    paneldata::WriteU32(st::kNo, st::Current_Area, area);
}

// Structure 17: fields with one bit per keypad, in the order they are sent.
constexpr uint32_t kKeypadBitFields[] = {
    ek::Bypass_Group_Request_Event, ek::Keypad_Tamper_Event, ek::Keypad_Registration_Event,
    ek::Keypad_Live_Event, ek::Kill_Keypad_Event, ek::Config_Request_Event, ek::Config_Exit_Event,
    ek::Wrong_Password_Event, ek::Keypress_When_Alarm_Event, ek::Empty_Installer_Password_Event,
    ek::Keypad_Battery_Low_Event, ek::Keypad_Battery_OK_Event, ek::Reset_Display_Status_Request_Event,
    ek::Cancel_User_Code_Event, ek::Keypad_RSSI_Request_Event, ek::Fire_Notify_Event,
    ek::Medical_Notify_Event, ek::Panic_Notify_Event, ek::Full_Panel_Info_Request_Event,
    ek::First_Log_To_View_Event, ek::Next_Log_To_View_Event, ek::Prev_Log_To_View_Event,
};

// Structure 19: fields with one bit per user.
constexpr uint32_t kUserBitFields[] = {
    eu::Pendant_Request_Event, eu::Pendant_RSSI_Request_Event, eu::Access_Tag_Request_Event,
    eu::Bypass_Group_User_Request_Event, eu::Remote_User_Arm_Request_Event,
    eu::Remote_User_Stay_Request_Event, eu::Remote_User_Disarm_Request_Event,
    eu::Remote_User_Bypass_Group_Request_Event, eu::Remote_User_Reset_General_Alarm_Request_Event,
    eu::Remote_User_Panic_Alarm_Request_Event,
};

// Structure 19: one word per keypad holding a bit per user.
constexpr uint32_t kUserPerKeypadFields[] = {eu::User_Code_Event, eu::Duress_Code_Event,
                                             eu::User_Config_Request_Event};

// Structure 19: one word per area holding a bit per user.
constexpr uint32_t kUserPerAreaFields[] = {
    eu::User_Selected_Arm_Request_Event, eu::User_Selected_Stay_Request_Event,
    eu::Area_Arm_Pendant_Request_Event, eu::Area_Stay_Pendant_Request_Event,
    eu::Remote_User_Area_Arm_Request_Event, eu::Remote_User_Area_Stay_Request_Event,
    eu::Remote_User_Area_Disarm_Request_Event, eu::Remote_User_Reset_Area_Alarm_Request_Event,
};

// Structure 27: fields with one bit per area.
constexpr uint32_t kRemoteAreaFields[] = {
    erk::Ultimate_Area_Arm_Request_Event, erk::Ultimate_Area_Stay_Arm_Request_Event,
    erk::Ultimate_Area_Disarm_Request_Event, erk::Ultimate_Area_Alarm_Reset_Event,
};

// Relies on the rule that an image whose marked flag is false holds only zeros, which is why the
// memset can be skipped.
void ClearMask(int structNo) {
    bool& marked = EventSendMasks.marked[MaskIndex(structNo)];
    if (marked)
        std::memset(EventSendMask(structNo), 0, MaskSize(structNo));
    marked = false;
}

// Every pass of the state-update loop asks this of all three masks.
[[gnu::hot]] bool MaskEmpty(int structNo) { return !EventSendMasks.marked[MaskIndex(structNo)]; }

}  // namespace

// Writing a bit through this pointer alone leaves the marked flag as it was, and with that flag
// false the senders skip the whole image.
uint8_t* EventSendMask(int structNo) {
    switch (structNo) {
        case ek::kNo: return EventSendMasks.keypad;
        case eu::kNo: return EventSendMasks.user;
        case erk::kNo: return EventSendMasks.remoteKeypad;
        default: return nullptr;
    }
}

void MarkEventToSend(int structNo, uint32_t offset, uint32_t bit) {
    if (!MaskWordValid(structNo, offset, bit)) return;
    uint8_t* word = EventSendMask(structNo) + offset;
    // The bit is ORed in, so raising the same request twice in an iteration still gives one frame.
    paneldata::Store32(word, paneldata::Load32(word) | 1u << bit);
    EventSendMasks.marked[MaskIndex(structNo)] = true;
}

bool EventSendMarked(int structNo, uint32_t offset, uint32_t bit) {
    if (!MaskWordValid(structNo, offset, bit)) return false;
    return (paneldata::Load32(EventSendMask(structNo) + offset) >> bit & 1u) != 0;
}

[[gnu::hot]] bool EventSendMasksEmpty() { return MaskEmpty(ek::kNo) && MaskEmpty(eu::kNo) && MaskEmpty(erk::kNo); }

void SendKeypadEvents() {
    constexpr int n = ek::kNo;
    if (!MaskEmpty(n)) {
        // Covers flag bits 1 to 20; a mark on another bit of this word is cleared without being
        // sent.
        for (uint32_t bit = 1; bit <= 20; ++bit) SendMarkedBit(n, ek::Flags, bit);
        // The keypad is the outer loop, so all fields of keypad 0 go out before those of keypad 1.
        for (uint32_t k = 0; k < kKeypads; ++k)
            for (uint32_t field : kKeypadBitFields) SendMarkedBit(n, field, k);
        // One word per time zone with a bit per keypad: time zone 5 at keypad 8 is offset +20,
        // mask 0x100.
        for (uint32_t k = 0; k < kKeypads; ++k)
            for (uint32_t t = 0; t < kTimeZones; ++t) SendMarkedBit(n, ek::Time_Zone_Code_Event + 4 * t, k);
        // Here the roles are swapped, the keypad picks the word and the zone is the bit: zone 3
        // from keypad 8 is offset +32, mask 0x8.
        for (uint32_t z = 0; z < kZones; ++z)
            for (uint32_t k = 0; k < kKeypads; ++k) SendMarkedBit(n, ek::Bypass_Zone_Request_Event + 4 * k, z);
        for (uint32_t a = 0; a < kAreas; ++a) {
            for (uint32_t k = 0; k < kKeypads; ++k) {
                SendMarkedBit(n, ek::Area_Arm_Keypad_Request_Event + 4 * k, a);
                SendMarkedBit(n, ek::Area_Stay_Keypad_Request_Event + 4 * k, a);
            }
        }
        for (uint32_t o = 0; o < kOutputs; ++o)
            for (uint32_t k = 0; k < kKeypads; ++k) SendMarkedBit(n, ek::Change_Output_Request_Event + 4 * k, o);
    }
    paneldata::WriteU32(st::kNo, st::Current_Time_Zone, kTimeZones);
    // No loop above runs over users, so Current_User is written back unchanged.
    SetLoopEnds(kKeypads, paneldata::ReadU32(st::kNo, st::Current_User), kZones, kOutputs, kAreas);
}

void SendUserEvents() {
    constexpr int n = eu::kNo;
    if (!MaskEmpty(n)) {
        for (uint32_t u = 0; u < kUsers; ++u)
            for (uint32_t field : kUserBitFields) SendMarkedBit(n, field, u);
        // The keypad picks the word and the user is the bit: user 3 at keypad 8 is offset +32,
        // mask 0x8.
        for (uint32_t u = 0; u < kUsers; ++u)
            for (uint32_t k = 0; k < kKeypads; ++k)
                for (uint32_t field : kUserPerKeypadFields) SendMarkedBit(n, field + 4 * k, u);
        for (uint32_t u = 0; u < kUsers; ++u) {
            for (uint32_t o = 0; o < kOutputs; ++o) {
                SendMarkedBit(n, eu::Remote_User_Output_On_Request_Event + 4 * o, u);
                SendMarkedBit(n, eu::Remote_User_Output_Off_Request_Event + 4 * o, u);
            }
        }
        for (uint32_t u = 0; u < kUsers; ++u)
            for (uint32_t a = 0; a < kAreas; ++a)
                for (uint32_t field : kUserPerAreaFields) SendMarkedBit(n, field + 4 * a, u);
        // In these two fields the user picks the word and the zone is the bit, the reverse of the
        // loops above: user 9 and zone 4 give offset +36, mask 0x10.
        for (uint32_t z = 0; z < kZones; ++z) {
            for (uint32_t u = 0; u < kUsers; ++u) {
                SendMarkedBit(n, eu::Bypass_Zone_User_Request_Event + 4 * u, z);
                SendMarkedBit(n, eu::Remote_User_Bypass_Zone_Request_Event + 4 * u, z);
            }
        }
    }
    SetLoopEnds(kKeypads, kUsers, kZones, kOutputs, kAreas);
}

void SendRemoteKeypadEvents() {
    constexpr int n = erk::kNo;
    if (!MaskEmpty(n)) {
        for (uint32_t bit = 1; bit <= 6; ++bit) SendMarkedBit(n, erk::Flags, bit);
        for (uint32_t z = 0; z < kZones; ++z) {
            SendMarkedBit(n, erk::Get_Zone_Pictures_Event, z);
            SendMarkedBit(n, erk::Cancel_Zone_Pictures_Event, z);
        }
        for (uint32_t a = 0; a < kAreas; ++a)
            for (uint32_t field : kRemoteAreaFields) SendMarkedBit(n, field, a);
        for (uint32_t o = 0; o < kOutputs; ++o) {
            SendMarkedBit(n, erk::Ultimate_Output_On_Request_Event, o);
            SendMarkedBit(n, erk::Ultimate_Output_Off_Request_Event, o);
        }
    }
    // Neither keypads nor users are looped over here, so both counters keep what SendUserEvents
    // left.
    SetLoopEnds(paneldata::ReadU32(st::kNo, st::Current_Keypad), paneldata::ReadU32(st::kNo, st::Current_User),
                kZones, kOutputs, kAreas);
}

[[gnu::hot]] void SendOutgoingEvents() {
    // A pass that raised nothing, as every 100 ms tick: the loop counters end where the three
    // structures' loops leave them, with no call of each.
    if (EventSendMasksEmpty()) {
        // These values must equal what the three senders leave behind when called in turn. A
        // change to the loop ends of one of them has to be repeated here.
        paneldata::WriteU32(st::kNo, st::Current_Time_Zone, kTimeZones);
        SetLoopEnds(kKeypads, kUsers, kZones, kOutputs, kAreas);
        return;
    }
    SendKeypadEvents();
    // The mask is cleared after its sender has run, since the sender finds its work in it. A mark
    // that survived would send the same request again in the next iteration.
    ClearMask(ek::kNo);
    SendUserEvents();
    ClearMask(eu::kNo);
    SendRemoteKeypadEvents();
    ClearMask(erk::kNo);
}

}  // namespace halvoranlink
