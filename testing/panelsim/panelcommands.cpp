/*
 * Turns the library's frames into changes of the panel model and reports the changed words back.
 * The frame hook takes whole configuration images first, then passes set-bits writes to the
 * remote-keypad or bus-keypad handler; a frame that none of them claims returns false, and the
 * simulator handles it itself. A handler that changes a state writes the model, sends the word as
 * the model now holds it, and then logs any event. areaLock_ covers area changes and lock_ the
 * log, settings and counters; where both are needed, areaLock_ is taken first.
 */
#include "testing/panelsim/panelcommands.h"

#include <algorithm>
#include <ctime>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
namespace ek = paneldata::evt_keypad;
namespace erk = paneldata::evt_remote_keypad;
namespace ep = paneldata::evt_panel;

// Keypad n is bit n of a keypad mask, so keypad 8 is 0x100. Requests are tested against it and the
// log's ready event is sent with it.
constexpr uint32_t kKeypad8 = 1u << 8;
constexpr uint8_t kWriteAcknowledge = 55;
constexpr uint8_t kEventLogDump = 62;
// Takes the place of the newest index in the offset field of each log part but the last. Indexes
// in a log of kEventLogCapacity records stay far below it.
constexpr uint16_t kMorePartsFollow = 0x8000;
// An exit delay passes through kArming or kStayArming before the area settles at kArmed or kStay.
constexpr uint32_t kArmed = 1, kDisarmed = 2, kStay = 4, kArming = 8, kStayArming = 16;

// The events the panel logs for the commands. The event tables name no remote stay arm, so a
// stay arm is logged as a remote arm.
constexpr uint16_t kRemoteArm = 3407;          // "%A Remote Arm"
constexpr uint16_t kRemoteDisarm = 1407;       // "%A Remote Disarm"
constexpr uint16_t kZoneBypass = 1570;         // "%Z Bypass"
constexpr uint16_t kZoneBypassRestore = 3570;  // "%Z Bypass Restore"
constexpr uint16_t kOutputOn = 4021;           // "%O activated by remote control"
constexpr uint16_t kOutputOff = 8021;          // "%O deactivated by remote control"
constexpr uint16_t kZoneRestore = 3130;        // "%Z Restore in %A"
constexpr uint16_t kZone24HRestore = 3133;     // "%Z 24 Hour Restore"
// Pairs an alarm's bit in the System_Alarms word with the event logged when it is reset.
struct SystemAlarm {
    int bit;
    uint16_t reset;
};
constexpr SystemAlarm kSystemAlarms[] = {
    {bb::System_Fire_Alarm_Bit, 3110},           // "Fire Alarm Reset"
    {bb::System_Medical_Alarm_Bit, 3100},        // "Medical Restore"
    {bb::System_Panic_Alarm_Bit, 3120},          // "Panic Alarm Reset"
    {bb::System_Code_Attempts_Alarm_Bit, 3461},  // "Code Attempts Restore"
};

// Calls each(n) for every set bit n of bits, lowest first.
template <typename Each>
void ForEachBit(uint32_t bits, Each each) {
    // Numbers start at 0, so 0x5 calls each(0) and each(2); callers add 1 where an event names an
    // area, zone or output.
    for (uint8_t n = 0; n < 32; ++n)
        if (bits & (1u << n))
            each(n);
}

// Writing field by field fixes the layout whatever the struct's padding: time in bytes 0 to 3,
// code in 4 and 5, then the two parameters.
void AppendRecord(std::vector<uint8_t>& out, const SimLogRecord& r) {
    uint8_t bytes[8];
    pd::Store32(bytes, r.time);
    pd::Store16(bytes + 4, r.code);
    bytes[6] = r.parameter1;
    bytes[7] = r.parameter2;
    out.insert(out.end(), bytes, bytes + 8);
}

}  // namespace

// Shifts each key in from the right over a word full of F, so "1234" gives 0xFFFF1234. Null or
// empty text gives 0xFFFFFFFF, and beyond eight keys the first ones are pushed out.
uint32_t PackPanelCode(const char* digits) {
    uint32_t code = 0xFFFFFFFF;
    for (const char* c = digits; c != nullptr && *c != '\0'; ++c) {
        const bool letterKey = *c >= 'B' && *c <= 'E';  // the keypad's keys B to E
        code = (code << 4) | (letterKey ? uint32_t(*c - 'A' + 10) : uint32_t(*c - '0') & 0xF);
    }
    return code;
}

// The hook captures this, so it must be taken out before the object goes. An earlier hook is not
// kept or called from here.
PanelCommands::PanelCommands(PanelSimulator& panel) : panel_(panel) {
    panel_.SetFrameHook([this](PanelSimulator&, const SimFrame& frame) { return OnFrame(frame); });
}

// Clears whatever hook is installed at that moment. A PanelDevices created after this object must
// therefore be destroyed first, as its destructor puts back the hook that points here.
PanelCommands::~PanelCommands() { panel_.SetFrameHook(nullptr); }

// For a log that is not empty, newest must be a valid index of records: it is not checked here,
// and LogEvent inserts at the place after it.
void PanelCommands::SetEventLog(std::vector<SimLogRecord> records, uint16_t newest,
                                size_t recordsPerPart) {
    std::lock_guard<std::mutex> guard(lock_);
    log_ = std::move(records);
    newest_ = newest;
    // SendEventLog steps through the log by this number, so zero would keep its loop from ever
    // advancing.
    recordsPerPart_ = std::max<size_t>(1, recordsPerPart);
}

void PanelCommands::SetGrantConfiguration(bool grant) {
    std::lock_guard<std::mutex> guard(lock_);
    grant_ = grant;
}

// User 1 is bit 0 of the three masks. Each mask is read and ORed, so the bits of other users stay
// as they are.
void PanelCommands::SetCodes(const char* installerCode, const char* userCode) {
    PanelModel& m = panel_.model();
    m.WriteU32(pd::kCFG, pd::cfg::installer_code, PackPanelCode(installerCode));
    m.WriteU32(pd::kCFG, pd::cfg::user_code, PackPanelCode(userCode));
    m.WriteU32(pd::kCFG, pd::cfg::Keypad_User, m.ReadU32(pd::kCFG, pd::cfg::Keypad_User) | 1);
    m.WriteU32(pd::kCFG, pd::cfg::User_can_allow_access_to_installer_mode,
               m.ReadU32(pd::kCFG, pd::cfg::User_can_allow_access_to_installer_mode) | 1);
    m.WriteU32(pd::kBUS_BSTAT, bb::Active_User, m.ReadU32(pd::kBUS_BSTAT, bb::Active_User) | 1);
}

size_t PanelCommands::ConfigurationsStored() const {
    std::lock_guard<std::mutex> guard(lock_);
    return configurationsStored_;
}

size_t PanelCommands::ConfigurationsRefused() const {
    std::lock_guard<std::mutex> guard(lock_);
    return configurationsRefused_;
}

// Takes lock_ itself, so the caller must not hold it. The lock is released before the record is
// sent.
void PanelCommands::LogEvent(uint16_t code, uint8_t parameter1, uint8_t parameter2) {
    const SimLogRecord record{uint32_t(std::time(nullptr)), code, parameter1, parameter2};
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (log_.empty()) {
            log_.push_back(record);
            newest_ = 0;
        } else if (log_.size() < kEventLogCapacity) {
            // While the log still grows, the record goes in right after the newest and later ones
            // move up. With five records and newest 2, it lands at 3 and the old 3 becomes 4,
            // which keeps the buffer order.
            newest_ = uint16_t(newest_ + 1);
            log_.insert(log_.begin() + newest_, record);
        } else {
            // In a full log the place after the newest holds the oldest record, which is
            // overwritten; after index 999 comes 0.
            newest_ = uint16_t((newest_ + 1) % log_.size());
            log_[newest_] = record;
        }
    }
    if (panel_.LoggedIn())
        SendLiveEvent(record);  // else the next connection finds it in the log
}

// The record goes out before the ready bit, so whoever acts on the bit already has this record.
void PanelCommands::SendLiveEvent(const SimLogRecord& record) {
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, record);
    panel_.SendFrame({pd::kSTAT, uint16_t(pd::stat::Live_Event_Record), 8, bytes});
    panel_.SendWord(ep::kNo, uint16_t(ep::Log_Ready_To_View_Event), kSetBits, kKeypad8);
}

// Reads the word back from the model, so the caller must write the change first.
void PanelCommands::SendBusWord(uint32_t offset) {
    panel_.SendWord(pd::kBUS_BSTAT, uint16_t(offset), 4, panel_.model().ReadU32(pd::kBUS_BSTAT, offset));
}

// The caller holds areaLock_. An event of 0 logs nothing, which SetAreas uses for the step into an
// exit delay, so that an arm is logged only once it takes effect.
void PanelCommands::SetAreaLocked(uint8_t area, uint32_t state, uint16_t event) {
    panel_.model().WriteU32(pd::kBUS_BSTAT, bb::Area_State + 4u * area, state);
    SendBusWord(bb::Area_State + 4u * area);
    if (event != 0)
        LogEvent(event, uint8_t(area + 1), 0);
}

// A change without a step takes effect at once and ends an exit delay under way (a disarm).
void PanelCommands::SetAreas(uint32_t mask, uint32_t state, uint32_t step, uint32_t delayField,
                             uint16_t event) {
    // A disarm passes the same value as state and step, so it never waits and its delayField of 0
    // is never read.
    const bool delays = step != state && panel_.options().exitDelay;
    std::lock_guard<std::mutex> guard(areaLock_);
    // There are four areas, so higher bits of the mask are dropped.
    ForEachBit(mask & 0xF, [&](uint8_t area) {
        const uint32_t seconds =
            delays ? panel_.model().ReadU32(pd::kCFG, delayField + 4u * area) : 0;
        if (!delays || seconds == 0) {
            // Without this, the timer of an earlier arm would keep running after a disarm.
            exitDelays_.Cancel(area);
            SetAreaLocked(area, state, event);
            return;
        }
        SetAreaLocked(area, step, 0);
        // The values are captured by copy because the callback runs after this call has returned.
        // It cannot overtake the step's report, as it first needs areaLock_.
        exitDelays_.Start(area, std::chrono::seconds(seconds), [this, area, state, step, event] {
            std::lock_guard<std::mutex> ended(areaLock_);
            // A disarm may have gone through while this callback waited for the lock. The area
            // then holds 2 instead of the step 8, and it is left alone.
            const uint32_t now = panel_.model().ReadU32(pd::kBUS_BSTAT, bb::Area_State + 4u * area);
            if (now == step)
                SetAreaLocked(area, state, event);
        });
    });
}

bool PanelCommands::OnFrame(const SimFrame& frame) {
    if (PanelModel::IsWholeImage(frame)) {
        const bool stored = panel_.model().ApplyWrite(frame);
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Counted before the acknowledgement is sent, so a caller that waits for message 55
            // finds the counter already raised.
            ++(stored ? configurationsStored_ : configurationsRefused_);
        }
        if (!stored)
            return true;  // refused: the panel keeps its own and says nothing
        if (panel_.options().acknowledgeConfiguration)
            panel_.SendWord(kWriteAcknowledge, 0, 4, 0);
        return true;
    }
    // The requests below are masks of 32 bits, so anything but a set-bits write with a full word
    // is left to the simulator.
    if (frame.count != kSetBits || frame.data.size() < 4)
        return false;
    if (frame.structure == erk::kNo)
        return OnRemoteKeypadRequest(frame);
    if (frame.structure == ek::kNo)
        return OnKeypadRequest(frame);
    return false;
}

// Arming, disarming, outputs and the configuration request of a remote keypad.
bool PanelCommands::OnRemoteKeypadRequest(const SimFrame& frame) {
    PanelModel& m = panel_.model();
    const uint32_t mask = frame.value();
    switch (frame.offset) {
        case erk::Ultimate_Area_Arm_Request_Event:
            SetAreas(mask, kArmed, kArming, pd::cfg::exit_delay_time, kRemoteArm);
            return true;
        case erk::Ultimate_Area_Stay_Arm_Request_Event:
            SetAreas(mask, kStay, kStayArming, pd::cfg::stay_exit_delay_time, kRemoteArm);
            return true;
        case erk::Ultimate_Area_Disarm_Request_Event:
            SetAreas(mask, kDisarmed, kDisarmed, 0, kRemoteDisarm);
            return true;
        case erk::Ultimate_Area_Alarm_Reset_Event: ResetAreaAlarms(mask & 0xF); return true;
        case erk::Ultimate_Output_On_Request_Event:
        case erk::Ultimate_Output_Off_Request_Event: {
            const uint32_t on = m.ReadU32(pd::kBUS_BSTAT, bb::Output_is_On);
            const bool turnOn = frame.offset == erk::Ultimate_Output_On_Request_Event;
            // Only the outputs named in the mask change: with 0x5 on, switching off 0x4 leaves
            // 0x1.
            m.WriteU32(pd::kBUS_BSTAT, bb::Output_is_On, turnOn ? on | mask : on & ~mask);
            SendBusWord(bb::Output_is_On);
            // Each output named is logged, even one that was already in the wanted state.
            ForEachBit(mask & 0xFFFF, [&](uint8_t output) {
                LogEvent(turnOn ? kOutputOn : kOutputOff, uint8_t(output + 1), 0);
            });
            return true;
        }
        case erk::Flags:
            if (mask & (1u << erk::Remote_Keypad_Config_Request_Event_Bit)) {
                AnswerConfigurationRequest();
                return true;
            }
            if (mask & (1u << erk::Ultimate_General_Alarm_Reset_Event_Bit)) {
                ResetSystemAlarms();
                ResetAreaAlarms(0xF);
                return true;
            }
            // Left unclaimed so that the simulator still sees other events of this structure, such
            // as a registration or a states request.
            return false;
        default: return false;
    }
}

// Bypass, chime, the log request and the configuration request of a bus keypad.
bool PanelCommands::OnKeypadRequest(const SimFrame& frame) {
    PanelModel& m = panel_.model();
    const uint32_t mask = frame.value();
    if (frame.offset >= ek::Bypass_Zone_Request_Event && frame.offset < ek::Bypass_Group_Request_Event) {
        // The request toggles: with 0x5 bypassed, a mask of 0x4 gives 0x1, and zone 3 is logged as
        // restored because its bit is now clear.
        const uint32_t bypassed = m.ReadU32(pd::kBUS_BSTAT, bb::Zone_is_Bypassed) ^ mask;
        m.WriteU32(pd::kBUS_BSTAT, bb::Zone_is_Bypassed, bypassed);
        SendBusWord(bb::Zone_is_Bypassed);
        ForEachBit(mask, [&](uint8_t zone) {
            LogEvent((bypassed & (1u << zone)) ? kZoneBypass : kZoneBypassRestore, 0,
                     uint8_t(zone + 1));
        });
        return true;
    }
    if (frame.offset == ek::Flags && (mask & (1u << ek::Chime_Request_Event_Bit))) {
        // Chime toggles too, but is reported without an event.
        m.WriteU32(pd::kBUS_BSTAT, bb::Chime_is_On,
                   m.ReadU32(pd::kBUS_BSTAT, bb::Chime_is_On) ^ (1u << bb::Chime_is_On_Bit));
        SendBusWord(bb::Chime_is_On);
        return true;
    }
    // Without keypad 8's bit the request falls through unclaimed.
    if (frame.offset == ek::First_Log_To_View_Event && (mask & kKeypad8)) {
        SendEventLog();
        return true;
    }
    if (frame.offset == ek::Config_Request_Event && (mask & kKeypad8)) {
        AnswerConfigurationRequest();
        return true;
    }
    return false;
}

// The zones of the areas leave their alarms, the 24-hour ones too, each with its event, and the
// areas leave alarm; each word is reported.
void PanelCommands::ResetAreaAlarms(uint32_t areas) {
    PanelModel& m = panel_.model();
    struct Reset {
        uint32_t zoneWord;
        uint32_t areaWord;
        uint16_t restore;
    };
    constexpr Reset kResets[] = {{bb::Open_Zone_Alarm, bb::Area_in_zone_alarm, kZoneRestore},
                                 {bb::Zone_24H_Alarm, bb::Area_in_24H_zone_alarm, kZone24HRestore}};
    for (const Reset& reset : kResets) {
        uint32_t alarmed = m.ReadU32(pd::kBUS_BSTAT, reset.zoneWord);
        uint32_t areasInAlarm = m.ReadU32(pd::kBUS_BSTAT, reset.areaWord);
        // Collected first, so that the events go out only after both words are stored and
        // reported.
        std::vector<std::pair<uint8_t, uint8_t>> restored;  // area and zone, from 1
        ForEachBit(areas, [&](uint8_t area) {
            // Zones already taken leave alarmed, so a zone shared by two areas is logged once, for
            // the lower one. With 0x6 alarmed, area 1 holding 0x2 and area 2 holding 0x6, zone 2
            // is logged in area 1 and zone 3 in area 2.
            const uint32_t zones =
                alarmed & m.ReadU32(pd::kCFG, pd::cfg::Zone_Assigned_to_Area + 4u * area);
            ForEachBit(zones, [&](uint8_t zone) { restored.emplace_back(area + 1, zone + 1); });
            alarmed &= ~zones;
            areasInAlarm &= ~(1u << area);
        });
        m.WriteU32(pd::kBUS_BSTAT, reset.zoneWord, alarmed);
        m.WriteU32(pd::kBUS_BSTAT, reset.areaWord, areasInAlarm);
        SendBusWord(reset.zoneWord);
        SendBusWord(reset.areaWord);
        for (const auto& [area, zone] : restored) LogEvent(reset.restore, area, zone);
    }
}

// The fire, medical, panic and code-attempts alarms end, each with its reset event.
void PanelCommands::ResetSystemAlarms() {
    PanelModel& m = panel_.model();
    const uint32_t alarms = m.ReadU32(pd::kBUS_BSTAT, bb::System_Alarms);
    // Alarm bits outside kSystemAlarms stay set. The word as first read is kept, since it tells
    // which alarms were active and need an event.
    uint32_t left = alarms;
    for (const SystemAlarm& alarm : kSystemAlarms)
        left &= ~(1u << alarm.bit);
    m.WriteU32(pd::kBUS_BSTAT, bb::System_Alarms, left);
    SendBusWord(bb::System_Alarms);
    for (const SystemAlarm& alarm : kSystemAlarms)
        if (alarms & (1u << alarm.bit))
            LogEvent(alarm.reset, 0, 0);
}

// The log in parts: each part carries four more bytes that the next part overwrites; the
// final part's offset field names the newest record.
void PanelCommands::SendEventLog() {
    // Works on a copy, so lock_ is not held while sending and events logged meanwhile do not
    // disturb the dump. An empty log sends nothing.
    std::vector<SimLogRecord> log;
    uint16_t newest;
    size_t perPart;
    {
        std::lock_guard<std::mutex> guard(lock_);
        log = log_;
        newest = newest_;
        perPart = recordsPerPart_;
    }
    for (size_t first = 0; first < log.size(); first += perPart) {
        const size_t last = std::min(log.size(), first + perPart);
        std::vector<uint8_t> data;
        for (size_t i = first; i < last; ++i)
            AppendRecord(data, log[i]);
        data.insert(data.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        // With 250 records at 100 per part, the first two parts carry 0x8000 and the third, with
        // 50 records, carries newest.
        const uint16_t offset = last == log.size() ? newest : kMorePartsFollow;
        if (!panel_.Send(EncodeFrame(kEventLogDump, offset, uint16_t(data.size()), data)))
            return;
    }
}

void PanelCommands::AnswerConfigurationRequest() {
    if (!panel_.options().answerConfigurationRequests)
        return;
    bool grant;
    {
        std::lock_guard<std::mutex> guard(lock_);
        grant = grant_;
    }
    // An area armed or stay-armed overrides the grant for this answer only; one still in its exit
    // delay does not.
    for (uint32_t area = 0; area < 4; ++area) {
        const uint32_t state = panel_.model().ReadU32(pd::kBUS_BSTAT, bb::Area_State + 4 * area);
        if (state == kArmed || state == kStay)
            grant = false;
    }
    // Both answers are bits of the same event word, so the offset sent is the same for either.
    const int bit = grant ? ep::Remote_Config_Enable_Event_Bit : ep::Remote_Config_Reject_Event_Bit;
    panel_.SendWord(ep::kNo, ep::Remote_Config_Enable_Event, kSetBits, 1u << bit);
}

}  // namespace panelsim
