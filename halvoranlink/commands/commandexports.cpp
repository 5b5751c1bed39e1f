// The panel command exports. Each is a request written as keypad 8 into the incoming copy of
// an event structure, exactly as a key press would raise it; the mirror changes only when the
// panel answers. A command that changes a state awaits that answer, word by word, to the value
// it brings (commandecho.h).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandecho.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/staterefresh.h"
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

// The panel's exit delay of the configuration (seconds, at most 255) lies between the arming
// step and the armed one.
std::chrono::milliseconds ExitDelay(uint32_t field, int area) {
    constexpr uint32_t kLongestExitDelay = 255;
    const uint32_t seconds = pd::ReadU32(cf::kNo, field + 4 * uint32_t(area));
    return std::chrono::seconds(std::min(seconds, kLongestExitDelay));
}

// An area command changes the area's whole state word; an arm passes through its arming step.
EchoWord AreaStateEcho(int area, uint32_t state) {
    return EchoOf(bb::Area_State + 4 * uint32_t(area), ~0u, state);
}
EchoWord ArmEcho(int area, uint32_t state, uint32_t step, uint32_t exitDelayField) {
    EchoWord word = AreaStateEcho(area, state);
    word.step = step;
    word.stepTime = ExitDelay(exitDelayField, area);
    return word;
}

// A bit the panel toggles.
EchoWord ToggledEcho(uint32_t offset, uint32_t bit) {
    return EchoOf(offset, bit, ~pd::ReadU32(bb::kNo, offset));
}

// A reset can end only the alarms that the mirror shows now.
EchoWord Cleared(uint32_t offset, uint32_t mask) {
    return EchoOf(offset, pd::ReadU32(bb::kNo, offset) & mask, 0);
}

// What a reset of the areas ends: the alarms of their zones (the 24-hour ones too) and the
// areas' own alarm bits.
std::vector<EchoWord> AreaAlarmsReset(uint32_t areas) {
    uint32_t zones = 0;
    for (int area = 0; area < kAreas; ++area)
        if (areas & (1u << area))
            zones |= pd::ReadU32(cf::kNo, cf::Zone_Assigned_to_Area + 4 * uint32_t(area));
    return {Cleared(bb::Open_Zone_Alarm, zones), Cleared(bb::Zone_24H_Alarm, zones),
            Cleared(bb::Area_in_zone_alarm, areas), Cleared(bb::Area_in_24H_zone_alarm, areas)};
}

// The group's zones are bypassed together, and restored together once all are bypassed.
EchoWord GroupBypassEcho() {
    const uint32_t group = pd::ReadU32(cf::kNo, cf::Zone_in_Bypass_Group);
    const bool allBypassed = (pd::ReadU32(bb::kNo, bb::Zone_is_Bypassed) & group) == group;
    return EchoOf(bb::Zone_is_Bypassed, group, allBypassed ? 0 : group);
}

// The guard of every command but RestartCP and SendCustomInfo.
bool CommandAllowed(int element, int count) {
    return !LimitedAccess() && InRange(element, count);
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" void BypassZone(int zone) {
    if (!CommandAllowed(zone, kZones))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(ek::kNo, kKeypad8ZoneBypassWord, 1u << zone,
                     {ToggledEcho(bb::Zone_is_Bypassed, 1u << zone)});
}

extern "C" void ToggleOutput(int output) {
    if (!CommandAllowed(output, kOutputs))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    const bool on = pd::TestBit(bb::kNo, bb::Output_is_On, output);
    SendAwaitingEcho(
        erk::kNo,
        on ? erk::Ultimate_Output_Off_Request_Event : erk::Ultimate_Output_On_Request_Event,
        1u << output, {ToggledEcho(bb::Output_is_On, 1u << output)});
}

// A command that the mirror says cannot succeed is not sent; the mirror may be the one that is
// wrong (the panel's frame of a change made at its keypad lost), so the states are asked for.
extern "C" void ArmArea(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (AreaState(area) == kStateDisarmed && AreaBit(bb::Area_is_Ready_to_Arm, area))
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Arm_Request_Event, 1u << area,
                         {ArmEcho(area, kStateArmed, kStateArming, cf::exit_delay_time)});
    else
        WantStatesRefresh();
}

extern "C" void StayArmArea(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    if (AreaState(area) == kStateDisarmed && AreaBit(bb::Area_is_Ready_to_Stay_Arm, area))
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Stay_Arm_Request_Event, 1u << area,
                         {ArmEcho(area, kStateStay, kStateStayArming, cf::stay_exit_delay_time)});
    else
        WantStatesRefresh();
}

extern "C" void DisarmArea(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    const uint32_t state = AreaState(area);
    if (state == kStateArmed || state == kStateStay || state == kStateArming ||
        state == kStateStayArming)
        SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Disarm_Request_Event, 1u << area,
                         {AreaStateEcho(area, kStateDisarmed)});
    else
        WantStatesRefresh();
}

extern "C" void ResetAreaAlarms(int area) {
    if (!CommandAllowed(area, kAreas))
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(erk::kNo, erk::Ultimate_Area_Alarm_Reset_Event, 1u << area,
                     AreaAlarmsReset(1u << area));
}

// The general reset ends the fire, medical, panic and code-attempts alarms and every area's.
extern "C" void ResetGeneralAlarms(void) {
    if (LimitedAccess())
        return;
    constexpr uint32_t kSystemAlarms =
        (1u << bb::System_Fire_Alarm_Bit) | (1u << bb::System_Medical_Alarm_Bit) |
        (1u << bb::System_Panic_Alarm_Bit) | (1u << bb::System_Code_Attempts_Alarm_Bit);
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    std::vector<EchoWord> echo = AreaAlarmsReset((1u << kAreas) - 1);
    echo.push_back(Cleared(bb::System_Alarms, kSystemAlarms));
    SendAwaitingEcho(erk::kNo, erk::Ultimate_General_Alarm_Reset_Event,
                     1u << erk::Ultimate_General_Alarm_Reset_Event_Bit, echo);
    SendSetBitsRequest(ek::kNo, ek::Reset_Display_Status_Request_Event, kKeypad8Bit);
}

extern "C" void BypassGroup(void) {
    if (LimitedAccess())
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(ek::kNo, ek::Bypass_Group_Request_Event, kKeypad8Bit, {GroupBypassEcho()});
}

extern "C" void ToggleChime(void) {
    if (LimitedAccess())
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    SendAwaitingEcho(ek::kNo, ek::Chime_Request_Event, 1u << ek::Chime_Request_Event_Bit,
                     {ToggledEcho(bb::Chime_is_On, 1u << bb::Chime_is_On_Bit)});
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
