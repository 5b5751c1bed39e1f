#include "testing/panelsim/livedinpanel.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;
namespace bb = paneldata::bus_bstat;

constexpr size_t kLogRecords = 320;
constexpr uint16_t kNearAlarm = 1138;    // "%Z Near Alarm in %A"
constexpr uint16_t kNearRestore = 3138;  // "%Z Near Restore in %A"

const char* const kZoneNames[] = {"Front door", "Hall PIR", "Kitchen",     "Office PIR",
                                  "Back door",  "Garage",   "Yard camera", "Smoke hall"};
const char* const kAreaNames[] = {"House", "Workshop"};
const char* const kOutputNames[] = {"Siren", "Strobe", "Porch light", "Gate"};
const char* const kUserNames[] = {"Dana", "Lior", "Cleaner", "Guard"};

// Events of every category with their two parameters (area or keypad, zone or user or output).
struct LogEvent {
    uint16_t code;
    uint8_t p1, p2;
};
constexpr LogEvent kEvents[] = {
    {3401, 1, 1}, {1401, 1, 1}, {1130, 1, 2}, {3130, 1, 2}, {1301, 0, 0}, {3301, 0, 0},
    {1570, 0, 6}, {3570, 0, 6}, {1601, 0, 0}, {4001, 1, 3}, {8001, 1, 3}, {3441, 2, 2},
    {1441, 2, 2}, {1384, 0, 5}, {3384, 0, 5}, {1302, 0, 0}, {3302, 0, 0}, {1602, 0, 0},
    {1383, 0, 8}, {3383, 0, 8}, {4014, 0, 0}, {8014, 0, 0}, {1461, 0, 0}, {3461, 0, 0},
    {1110, 1, 0}, {3110, 1, 0}, {8007, 0, 0}, {1407, 2, 0}, {3407, 2, 0}, {1572, 0, 3},
};

void PutName(std::vector<uint8_t>& cfg, uint32_t offset, const std::string& name) {
    std::memset(cfg.data() + offset, 0, 16);
    std::memcpy(cfg.data() + offset, name.data(), std::min<size_t>(name.size(), 15));
}

void NameAll(std::vector<uint8_t>& cfg, uint32_t offset, int count, const char* const* names,
             int named, const char* fallback) {
    for (int i = 0; i < count; ++i)
        PutName(cfg, offset + 16 * uint32_t(i),
                i < named ? names[i] : std::string(fallback) + " " + std::to_string(i + 1));
}

// The factory configuration as paneldata builds it. The builder works on the process's own
// model (CurrentCfg, DefaultCfgImage), which a test running the panel in process shares with
// the program, so both are put back as they were.
std::vector<uint8_t> FactoryConfiguration() {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    uint8_t* const current = pd::CurrentCfg;
    const std::vector<uint8_t> saved(pd::DefaultCfgImage, pd::DefaultCfgImage + pd::kCfgSize);
    pd::ResetConfigToDefaults();
    std::vector<uint8_t> image(pd::DefaultCfgImage, pd::DefaultCfgImage + pd::kCfgSize);
    std::copy(saved.begin(), saved.end(), pd::DefaultCfgImage);
    pd::CurrentCfg = current;
    return image;
}

}  // namespace

std::vector<SimLogRecord> LivedInEventLog(size_t count, uint32_t newest) {
    std::vector<SimLogRecord> log(count);
    const size_t kinds = sizeof kEvents / sizeof kEvents[0];
    for (size_t i = 0; i < count; ++i) {
        const LogEvent& e = kEvents[i % kinds];
        log[i] = {newest - uint32_t(count - 1 - i) * 600, e.code, e.p1, e.p2};
    }
    return log;
}

LivedInPanel::LivedInPanel(PanelSimulator& panel, PanelCommands& commands, PanelPictures& pictures,
                           std::chrono::milliseconds doorPeriod)
    : panel_(panel), commands_(commands), period_(doorPeriod) {
    Fill();
    commands.SetCodes(kLivedInInstallerCode, kLivedInUserCode);
    commands.SetEventLog(LivedInEventLog(kLogRecords, uint32_t(std::time(nullptr))),
                         uint16_t(kLogRecords - 1));
    pictures.SetLiveCamera(kLivedInCameraZone);
    door_ = std::thread([this] { RunDoor(); });
}

LivedInPanel::~LivedInPanel() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    door_.join();
}

void LivedInPanel::Fill() {
    PanelModel& m = panel_.model();
    // The factory configuration under the simulator's own panel name.
    std::vector<uint8_t> cfg = FactoryConfiguration();
    const std::vector<uint8_t> before = m.Structure(pd::kCFG);
    std::copy_n(before.begin() + pd::cfg::panel_title, pd::cfg::panel_title_Size,
                cfg.begin() + pd::cfg::panel_title);
    NameAll(cfg, cf::zone_name, 32, kZoneNames, 8, "Zone");
    NameAll(cfg, cf::area_name, 4, kAreaNames, 2, "Area");
    NameAll(cfg, cf::output_name, 16, kOutputNames, 4, "Output");
    NameAll(cfg, cf::user_name, 32, kUserNames, 4, "User");
    pd::Store32(cfg.data() + cf::Zone_is_Active, 0xFF);
    pd::Store32(cfg.data() + cf::Zone_Assigned_to_Area, 0x5F);      // house: all but 5 and 7
    pd::Store32(cfg.data() + cf::Zone_Assigned_to_Area + 4, 0xA0);  // workshop: garage, smoke
    m.SetStructure(pd::kCFG, cfg);
    m.WriteU32(pd::kBUS_BSTAT, bb::Active_User, 0xF);
    m.WriteU32(pd::kBUS_BSTAT, bb::Area_is_Ready_to_Stay_Arm, 0x3);
    m.WriteU32(pd::kBUS_BSTAT, bb::Output_is_On, 1u << 2);  // the porch light
}

void LivedInPanel::RunDoor() {
    std::unique_lock<std::mutex> guard(lock_);
    bool open = false;
    while (!wake_.wait_for(guard, period_, [this] { return stop_; })) {
        open = !open;
        guard.unlock();
        MoveDoor(open);
        guard.lock();
    }
}

// The door zone's open bit and its area's readiness, then the event, as the panel reports them.
void LivedInPanel::MoveDoor(bool open) {
    PanelModel& m = panel_.model();
    const uint32_t bit = 1u << kLivedInDoorZone;
    const uint32_t zones = m.ReadU32(pd::kBUS_BSTAT, bb::Display_Open_Zone);
    m.WriteU32(pd::kBUS_BSTAT, bb::Display_Open_Zone, open ? zones | bit : zones & ~bit);
    for (uint32_t word : {bb::Area_is_Ready_to_Arm, bb::Area_is_Ready_to_Stay_Arm}) {
        const uint32_t ready = m.ReadU32(pd::kBUS_BSTAT, word);
        m.WriteU32(pd::kBUS_BSTAT, word, open ? ready & ~1u : ready | 1u);
    }
    if (panel_.LoggedIn()) {
        // Else the next connection reads the states with the configuration.
        for (uint32_t word :
             {bb::Display_Open_Zone, bb::Area_is_Ready_to_Arm, bb::Area_is_Ready_to_Stay_Arm})
            panel_.SendWord(pd::kBUS_BSTAT, uint16_t(word), 4, m.ReadU32(pd::kBUS_BSTAT, word));
    }
    commands_.LogEvent(open ? kNearAlarm : kNearRestore, 1, kLivedInDoorZone + 1);
}

}  // namespace panelsim
