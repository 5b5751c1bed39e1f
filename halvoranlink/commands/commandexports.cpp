// The panel command exports. Each is a request written as keypad 8 into the incoming copy of
// an event structure, exactly as a key press would raise it; the mirror changes only when the
// panel answers. A command that changes a state awaits that answer (commandecho.h).

#include <cstdint>
#include <mutex>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandecho.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "paneldata/elements.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace ek = paneldata::evt_keypad;
namespace erk = paneldata::evt_remote_keypad;
namespace bb = paneldata::bus_bstat;
namespace cf = paneldata::cfg;

constexpr int kZones = pd::kZoneCount;
constexpr int kOutputs = pd::kOutputCount;
constexpr int kAreas = pd::kAreaCount;
constexpr uint16_t kKeypad8ZoneBypassWord = ek::Bypass_Zone_Request_Event + 4 * 8;

constexpr uint32_t kStateArmed = 1u << bb::Area_is_Armed_Bit;
constexpr uint32_t kStateDisarmed = 1u << bb::Area_is_Disarmed_Bit;
constexpr uint32_t kStateStay = 1u << bb::Area_in_Stay_Mode_Bit;
constexpr uint32_t kStateArming = 8;
constexpr uint32_t kStateStayArming = 16;

uint32_t AreaState(int area) {
    return pd::ReadU32(bb::kNo, bb::Area_State + 4 * uint32_t(area));
}

bool AreaBit(uint32_t field, int area) { return pd::TestBit(bb::kNo, field, area); }

// An area command changes the area's whole state word.
EchoBits AreaStateEcho(int area) {
    return {bb::Area_State + 4 * uint32_t(area), ~0u};
}

// A reset can change only the alarms that the mirror shows now.
EchoBits AlarmsToReset(uint32_t offset, uint32_t mask) {
    return {offset, pd::ReadU32(bb::kNo, offset) & mask};
}

// The guard of every command but RestartCP and SendCustomInfo.
bool CommandAllowed(int element, int count) {
    return !LimitedAccess() && InRange(element, count);
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" void BypassZone(int zone) {
    if (CommandAllowed(zone, kZones))
        SendAwaitingEcho(ek::kNo, kKeypad8ZoneBypassWord, 1u << zone,
                         {{bb::Zone_is_Bypassed, 1u << zone}});
}

extern "C" void ToggleOutput(int output) {
    if (!CommandAllowed(output, kOutputs))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    const bool on = pd::TestBit(bb::kNo, bb::Output_is_On, output);
    SendAwaitingEcho(erk::kNo,
                     on ? erk::Ultimate_Output_Off_Request_Event
                        : erk::Ultimate_Output_On_Request_Event,
                     1u << output, {{bb::Output_is_On, 1u << output}});
}

extern "C" void ArmArea(int area) {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (CommandAllowed(area, kAreas) && AreaState(area) == kStateDisarmed &&
        AreaBit(bb::Area_is_Ready_to_Arm, area))
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Arm_Request_Event, 1u << area,
                         {AreaStateEcho(area)});
}

extern "C" void StayArmArea(int area) {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (CommandAllowed(area, kAreas) && AreaState(area) == kStateDisarmed &&
        AreaBit(bb::Area_is_Ready_to_Stay_Arm, area))
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Stay_Arm_Request_Event, 1u << area,
                         {AreaStateEcho(area)});
}

extern "C" void DisarmArea(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    const uint32_t state = AreaState(area);
    if (state == kStateArmed || state == kStateStay || state == kStateArming ||
        state == kStateStayArming)
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Disarm_Request_Event, 1u << area,
                         {AreaStateEcho(area)});
}

extern "C" void ResetAreaAlarms(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Alarm_Reset_Event, 1u << area,
                     {AlarmsToReset(bb::Area_in_zone_alarm, 1u << area)});
}

extern "C" void ResetGeneralAlarms(void) {
    if (LimitedAccess())
        return;
    constexpr uint32_t kSystemAlarms = (1u << bb::System_Fire_Alarm_Bit) |
                                       (1u << bb::System_Medical_Alarm_Bit) |
                                       (1u << bb::System_Panic_Alarm_Bit);
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(erk::kNo, erk::Ultimate_General_Alarm_Reset_Event,
                     1u << erk::Ultimate_General_Alarm_Reset_Event_Bit,
                     {AlarmsToReset(bb::System_Alarms, kSystemAlarms),
                      AlarmsToReset(bb::Area_in_zone_alarm, (1u << kAreas) - 1)});
    SendSetBitsRequest(ek::kNo, ek::Reset_Display_Status_Request_Event, kKeypad8Bit);
}

extern "C" void BypassGroup(void) {
    if (LimitedAccess())
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(ek::kNo, ek::Bypass_Group_Request_Event, kKeypad8Bit,
                     {{bb::Zone_is_Bypassed, pd::ReadU32(cf::kNo, cf::Zone_in_Bypass_Group)}});
}

extern "C" void ToggleChime(void) {
    if (!LimitedAccess())
        SendAwaitingEcho(ek::kNo, ek::Chime_Request_Event, 1u << ek::Chime_Request_Event_Bit,
                         {{bb::Chime_is_On, 1u << bb::Chime_is_On_Bit}});
}

// The panel takes a frame of message 57 with four zero bytes as the order to restart.
extern "C" void RestartCP(void) {
    const uint8_t zeros[4] = {0, 0, 0, 0};
    SendLinkFrame(kMsgRestart, 0, sizeof zeros, zeros, kCountSetBits);
    DisconnectCP();
}

extern "C" int SendCustomInfo(int structure, int offset, int length, const void* data,
                              int count) {
    if (!Link().connected.load())
        return 0;
    return SendLinkFrame(uint8_t(structure), uint16_t(offset), uint16_t(length), data,
                         uint16_t(count))
               ? 1
               : 0;
}
