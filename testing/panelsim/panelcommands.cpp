#include "testing/panelsim/panelcommands.h"

#include <algorithm>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace bb = paneldata::bus_bstat;
namespace ek = paneldata::evt_keypad;
namespace erk = paneldata::evt_remote_keypad;
namespace ep = paneldata::evt_panel;

constexpr uint32_t kKeypad8 = 1u << 8;
constexpr uint8_t kWriteAcknowledge = 55;
constexpr uint8_t kEventLogDump = 62;
constexpr uint16_t kMorePartsFollow = 0x8000;
constexpr uint32_t kArmed = 1, kDisarmed = 2, kStay = 4;

void AppendRecord(std::vector<uint8_t>& out, const SimLogRecord& r) {
    uint8_t bytes[8];
    pd::Store32(bytes, r.time);
    pd::Store16(bytes + 4, r.code);
    bytes[6] = r.parameter1;
    bytes[7] = r.parameter2;
    out.insert(out.end(), bytes, bytes + 8);
}

}  // namespace

uint32_t PackPanelCode(const char* digits) {
    uint32_t code = 0xFFFFFFFF;
    for (const char* c = digits; c != nullptr && *c != '\0'; ++c) {
        const bool letterKey = *c >= 'B' && *c <= 'E';  // the keypad's keys B to E
        code = (code << 4) | (letterKey ? uint32_t(*c - 'A' + 10) : uint32_t(*c - '0') & 0xF);
    }
    return code;
}

PanelCommands::PanelCommands(PanelSimulator& panel) : panel_(panel) {
    panel_.SetFrameHook([this](PanelSimulator&, const SimFrame& frame) { return OnFrame(frame); });
}

PanelCommands::~PanelCommands() { panel_.SetFrameHook(nullptr); }

void PanelCommands::SetEventLog(std::vector<SimLogRecord> records, uint16_t newest,
                                size_t recordsPerPart) {
    std::lock_guard<std::mutex> guard(lock_);
    log_ = std::move(records);
    newest_ = newest;
    recordsPerPart_ = std::max<size_t>(1, recordsPerPart);
}

void PanelCommands::SetGrantConfiguration(bool grant) {
    std::lock_guard<std::mutex> guard(lock_);
    grant_ = grant;
}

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

void PanelCommands::SendBusWord(uint32_t offset) {
    panel_.SendWord(pd::kBUS_BSTAT, uint16_t(offset), 4, panel_.model().ReadU32(pd::kBUS_BSTAT, offset));
}

bool PanelCommands::OnFrame(const SimFrame& frame) {
    if (frame.structure == pd::kCFG && frame.offset == 0 && frame.count == pd::kCfgSize) {
        if (!panel_.model().ApplyWrite(frame))
            return true;
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++configurationsStored_;
        }
        panel_.SendWord(kWriteAcknowledge, 0, 4, 0);
        return true;
    }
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
    auto setAreas = [&](uint32_t state) {
        for (uint32_t area = 0; area < 4; ++area)
            if (mask & (1u << area)) {
                m.WriteU32(pd::kBUS_BSTAT, bb::Area_State + 4 * area, state);
                SendBusWord(bb::Area_State + 4 * area);
            }
    };
    switch (frame.offset) {
        case erk::Ultimate_Area_Arm_Request_Event: setAreas(kArmed); return true;
        case erk::Ultimate_Area_Stay_Arm_Request_Event: setAreas(kStay); return true;
        case erk::Ultimate_Area_Disarm_Request_Event: setAreas(kDisarmed); return true;
        case erk::Ultimate_Output_On_Request_Event:
        case erk::Ultimate_Output_Off_Request_Event: {
            const uint32_t on = m.ReadU32(pd::kBUS_BSTAT, bb::Output_is_On);
            const bool turnOn = frame.offset == erk::Ultimate_Output_On_Request_Event;
            m.WriteU32(pd::kBUS_BSTAT, bb::Output_is_On, turnOn ? on | mask : on & ~mask);
            SendBusWord(bb::Output_is_On);
            return true;
        }
        case erk::Flags:
            if (mask & (1u << erk::Remote_Keypad_Config_Request_Event_Bit)) {
                AnswerConfigurationRequest();
                return true;
            }
            return false;
        default: return false;
    }
}

// Bypass, chime, the log request and the configuration request of a bus keypad.
bool PanelCommands::OnKeypadRequest(const SimFrame& frame) {
    PanelModel& m = panel_.model();
    const uint32_t mask = frame.value();
    if (frame.offset >= ek::Bypass_Zone_Request_Event && frame.offset < ek::Bypass_Group_Request_Event) {
        m.WriteU32(pd::kBUS_BSTAT, bb::Zone_is_Bypassed, m.ReadU32(pd::kBUS_BSTAT, bb::Zone_is_Bypassed) ^ mask);
        SendBusWord(bb::Zone_is_Bypassed);
        return true;
    }
    if (frame.offset == ek::Flags && (mask & (1u << ek::Chime_Request_Event_Bit))) {
        m.WriteU32(pd::kBUS_BSTAT, bb::Chime_is_On,
                   m.ReadU32(pd::kBUS_BSTAT, bb::Chime_is_On) ^ (1u << bb::Chime_is_On_Bit));
        SendBusWord(bb::Chime_is_On);
        return true;
    }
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

// The log in parts: each part carries four more bytes that the next part overwrites; the
// final part's offset field names the newest record.
void PanelCommands::SendEventLog() {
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
        const uint16_t offset = last == log.size() ? newest : kMorePartsFollow;
        if (!panel_.Send(EncodeFrame(kEventLogDump, offset, uint16_t(data.size()), data)))
            return;
    }
}

void PanelCommands::AnswerConfigurationRequest() {
    bool grant;
    {
        std::lock_guard<std::mutex> guard(lock_);
        grant = grant_;
    }
    for (uint32_t area = 0; area < 4; ++area) {
        const uint32_t state = panel_.model().ReadU32(pd::kBUS_BSTAT, bb::Area_State + 4 * area);
        if (state == kArmed || state == kStay)
            grant = false;
    }
    const int bit = grant ? ep::Remote_Config_Enable_Event_Bit : ep::Remote_Config_Reject_Event_Bit;
    panel_.SendWord(ep::kNo, ep::Remote_Config_Enable_Event, kSetBits, 1u << bit);
}

}  // namespace panelsim
