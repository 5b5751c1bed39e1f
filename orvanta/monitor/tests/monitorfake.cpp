/*
 * Builds a link table whose state getters read one shared FakePanel and whose commands add a line
 * to its call list. SetUp empties that panel, installs the table and resets the program model, so
 * a test fills in its states and names afterwards. The table looks the panel up at each call, so a
 * state changed while a window runs is seen at the next query. Names, zone masks and camera marks
 * do not pass through the table: they are written straight into the program's own data.
 */
#include "orvanta/monitor/tests/monitorfake.h"

#include <cstring>

#include "orvanta/platform/linklibrary.h"
#include "orvanta/programmodel.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace monitortest {

namespace {

namespace cfg = paneldata::cfg;

// An index outside the array answers 0, the same as an entry no test has set, so a caller that
// asks too far reads a quiet state instead of memory past the end.
template <size_t N>
int At(const std::array<int, N>& states, int i) {
    return i >= 0 && i < int(N) ? states[size_t(i)] : 0;
}

void Record(const char* name, int argument) {
    Fake().calls.push_back(std::string(name) + "(" + std::to_string(argument) + ")");
}

// Starts from the no-op table, so an entry not replaced here still has something to call. Commands
// without an argument are recorded with 0, as in "ToggleChime(0)".
HalvoranLinkApi FakeApi() {
    HalvoranLinkApi api = NoopLinkApi();
    api.GetZoneState = [](int z) { return At(Fake().zones, z); };
    api.GetOutputState = [](int o) { return At(Fake().outputs, o); };
    api.GetAreaState = [](int a) { return At(Fake().areas, a); };
    api.GetKeypadState = [](int k) { return At(Fake().keypads, k); };
    api.GetUserState = [](int u) { return At(Fake().users, u); };
    api.GetExtenderState = [](int e) { return At(Fake().extenders, e); };
    api.GetModuleState = [](int m) { return m == 0 ? Fake().module : 0; };
    api.GetGeneralAlarms = [] { return Fake().generalAlarms; };
    api.BypassZone = [](int z) { Record("BypassZone", z); };
    api.BypassGroup = [] { Record("BypassGroup", 0); };
    api.ToggleOutput = [](int o) { Record("ToggleOutput", o); };
    api.ArmArea = [](int a) { Record("ArmArea", a); };
    api.StayArmArea = [](int a) { Record("StayArmArea", a); };
    api.DisarmArea = [](int a) { Record("DisarmArea", a); };
    api.ResetAreaAlarms = [](int a) { Record("ResetAreaAlarms", a); };
    api.ResetGeneralAlarms = [] { Record("ResetGeneralAlarms", 0); };
    api.ToggleChime = [] { Record("ToggleChime", 0); };
    api.RestartCP = [] { Record("RestartCP", 0); };
    api.GetMemoryLog = [](int language) {
        // Recorded before the hook runs, so a hook that looks at the calls already finds this one.
        Record("GetMemoryLog", language);
        if (Fake().onGetMemoryLog)
            Fake().onGetMemoryLog();
    };
    api.ReqPictsFromCamPIR = [](int zone, const char* folder, const char* prefix) {
        Record("ReqPictsFromCamPIR", zone);
        if (Fake().onPictureRequest)
            Fake().onPictureRequest(zone, folder, prefix);
        return 1;
    };
    api.CancelPictsReqCPIR = [](int zone) {
        Record("CancelPictsReqCPIR", zone);
        return 1;
    };
    api.GetErrorString = [](char*, int) { return Fake().lastError; };
    api.GetFullPanelInfo = [](void* buffer, unsigned size, int timeout) {
        Record("GetFullPanelInfo", timeout);
        // The copy is bounded by the caller's size and by the 48 bytes of the record. With any
        // result but 1 the caller's buffer is left untouched.
        if (Fake().infoResult == 1)
            std::memcpy(buffer, Fake().infoRecord.data(), std::min<size_t>(size, 48));
        return Fake().infoResult;
    };
    return api;
}

// A name field is 16 bytes, filled up with zeros. A name of 16 characters or more is cut to 16 and
// has no closing zero, so readers must not count on one.
void SetName(uint32_t offset, const char* name) {
    uint8_t* field = paneldata::CurrentCfg + offset;
    std::memset(field, 0, 16);
    std::memcpy(field, name, std::min<size_t>(16, std::strlen(name)));
}

}  // namespace

// Only the first entry of each array is set, and the areas are left alone. 0x1FFFF is the 17
// lowest bits.
void FakePanel::SetEveryCondition() {
    generalAlarms = 0x1FFFF;
    zones[0] = 0xFF;
    outputs[0] = 0xF;
    keypads[0] = 0x7;
    users[0] = 0x1;
    extenders[0] = 0x3;
    module = 1;
}

FakePanel& Fake() {
    static FakePanel panel;
    return panel;
}

void MonitorUnitTest::SetUp() {
    ProgramTest::SetUp();
    // The panel outlives each test in the process, so calls, states and hooks of an earlier test
    // are dropped here.
    Fake() = FakePanel();
    SetLinkApi(FakeApi());
    ResetProgramModel(0);
    SetActiveZones(0xFFFFFFFF);
    for (int a = 0; a < 4; ++a) SetAreaZones(a, 0);
}

void MonitorUnitTest::SetZoneName(int zone, const char* name) {
    SetName(cfg::zone_name + 16 * uint32_t(zone), name);
}
void MonitorUnitTest::SetOutputName(int output, const char* name) {
    SetName(cfg::output_name + 16 * uint32_t(output), name);
}
void MonitorUnitTest::SetAreaName(int area, const char* name) {
    SetName(cfg::area_name + 16 * uint32_t(area), name);
}
void MonitorUnitTest::SetUserName(int user, const char* name) {
    SetName(cfg::user_name + 16 * uint32_t(user), name);
}
void MonitorUnitTest::SetActiveZones(uint32_t mask) {
    paneldata::Store32(paneldata::CurrentCfg + cfg::Zone_is_Active, mask);
}
void MonitorUnitTest::SetAreaZones(int area, uint32_t mask) {
    // One 32-bit mask for each area, with a bit for each zone: area 3 lies 12 bytes in.
    paneldata::Store32(paneldata::CurrentCfg + cfg::Zone_Assigned_to_Area + 4 * uint32_t(area),
                       mask);
}
void MonitorUnitTest::SetCamera(int zone) {
    // Records are 5 bytes apart, so zone 3 is at offset 15. The mark is the character '7', not the
    // number 7.
    paneldata::STAT[paneldata::stat::RadioZonesConfig + 5 * uint32_t(zone)] = '7';
}

}  // namespace monitortest
