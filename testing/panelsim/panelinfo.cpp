/*
 * Answers keypad 8's information requests out of the panel's STAT structure. SetInfo writes the
 * values there, and the constructor does so before it installs OnFrame, so that the first request
 * already finds them. OnFrame recognises the requests, TakeRequest decides whether they are
 * answered and counts them, and the two send methods read STAT again for each frame. A change made
 * to STAT by other code is therefore what the next answer reports.
 */
#include "testing/panelsim/panelinfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;
namespace ek = paneldata::evt_keypad;
namespace ep = paneldata::evt_panel;

constexpr uint32_t kKeypad8 = 1u << 8;
constexpr uint32_t kRecordOffset = 180;
constexpr uint32_t kRecordSize = 48;
// The name follows the signal and status words, which SetInfo stores at 0 and 4 of the same
// answer.
constexpr uint32_t kProviderOffset = st::GSM_Info_Answer + 8;
constexpr uint32_t kProviderLength = 20;
// The MAC address follows three words: address, mask and gateway.
constexpr uint32_t kMacOffset = st::Ethernet_Info_Answer + 12;

constexpr uint32_t Bit(int n) { return 1u << n; }

// The information requests of the keypad flags word.
static_assert(ek::Battery_Voltage_Request_Event == ek::Flags &&
              ek::Module_Version_Request_Event == ek::Flags &&
              ek::GSM_Info_Request_Event == ek::Flags && ek::Ethernet_Info_Request_Event == ek::Flags);
// The assertion above makes one mask enough: all four requests are bits of the same word and may
// arrive together in one frame.
constexpr uint32_t kFlagRequests =
    Bit(ek::Battery_Voltage_Request_Event_Bit) | Bit(ek::Module_Version_Request_Event_Bit) |
    Bit(ek::GSM_Info_Request_Event_Bit) | Bit(ek::Ethernet_Info_Request_Event_Bit);

void Put32(std::vector<uint8_t>& stat, uint32_t offset, uint32_t value) {
    pd::Store32(stat.data() + offset, value);
}

}  // namespace

std::array<uint8_t, 48> SamplePanelInfoRecord() {
    const uint32_t words[9] = {0x7,        (3u << 16) | 12, 123456789, 0x00020108, 0x04030201,
                               0x00050217, (2u << 16) | 5,  86830u | (1u << 31), 0x00010203};
    std::array<uint8_t, 48> record{};
    for (size_t i = 0; i < 9; ++i)
        pd::Store32(record.data() + 4 * i, words[i]);
    // The nine words fill bytes 0 to 35; the rest run from 0xC4 at 36 to 0xCF at 47, no two alike,
    // so that a shifted byte would show.
    for (size_t i = 36; i < record.size(); ++i)
        record[i] = uint8_t(0xA0 + i);
    return record;
}

SimPanelInfo PanelInfo::DefaultInfo() {
    SimPanelInfo info;
    info.record = SamplePanelInfoRecord();
    return info;
}

// previous_ takes the old hook before SetFrameHook replaces it; read afterwards, it would be this
// object's own hook and OnFrame would call itself without end.
PanelInfo::PanelInfo(PanelSimulator& panel, const SimPanelInfo& info)
    : panel_(panel), previous_(panel.frameHook()) {
    SetInfo(info);
    panel_.SetFrameHook(
        [this](PanelSimulator& p, const SimFrame& frame) { return OnFrame(p, frame); });
}

PanelInfo::~PanelInfo() { panel_.SetFrameHook(previous_); }

void PanelInfo::SetInfo(const SimPanelInfo& info) {
    // The edits are made on a copy that is stored in one step, so a block taken from STAT
    // meanwhile holds all old or all new values. Bytes of STAT outside the answers keep what they
    // had.
    std::vector<uint8_t> stat = panel_.model().Structure(pd::kSTAT);
    Put32(stat, st::Battery_Voltage_Answer, info.batteryReading);
    Put32(stat, st::RF_Module_Version_Answer, info.rfVersion);
    Put32(stat, st::RF_Module_Frequency_Answer, info.rfFrequency);
    // A negative signal keeps its two's complement bits: -71 is stored as 0xFFFFFFB9.
    Put32(stat, st::GSM_Info_Answer, uint32_t(info.gsmRssi));
    Put32(stat, st::GSM_Info_Answer + 4, info.gsmStatus);
    // Cleared first, or a short name would keep the tail of a longer one before it. A name of 20
    // bytes fills the field and has no terminator; an empty one leaves the zero byte that
    // AnswerKeypadFlags tests.
    std::memset(stat.data() + kProviderOffset, 0, kProviderLength);
    std::memcpy(stat.data() + kProviderOffset, info.gsmProvider.data(),
                std::min<size_t>(info.gsmProvider.size(), kProviderLength));
    Put32(stat, st::Ethernet_Info_Answer, info.ip);
    Put32(stat, st::Ethernet_Info_Answer + 4, info.mask);
    Put32(stat, st::Ethernet_Info_Answer + 8, info.gateway);
    std::copy(info.mac.begin(), info.mac.end(), stat.begin() + kMacOffset);
    std::copy(info.record.begin(), info.record.end(), stat.begin() + kRecordOffset);
    panel_.model().SetStructure(pd::kSTAT, stat);
}

void PanelInfo::SetAnswering(bool answering) {
    std::lock_guard<std::mutex> guard(lock_);
    answering_ = answering;
}

size_t PanelInfo::Answered() const {
    std::lock_guard<std::mutex> guard(lock_);
    return answered_;
}

bool PanelInfo::OnFrame(PanelSimulator& panel, const SimFrame& frame) {
    if (frame.structure == ek::kNo && frame.count == kSetBits && frame.data.size() >= 4) {
        const uint32_t mask = frame.value();
        // One of the four bits is enough to take the frame. It counts as handled even while the
        // panel is silent, so that no later behaviour answers in its place.
        if (frame.offset == ek::Flags && (mask & kFlagRequests) != 0) {
            AnswerKeypadFlags(mask);
            // Other requests of the same word (the chime) go on to the next behaviour.
            if ((mask & ~kFlagRequests) != 0 && previous_)
                previous_(panel, frame);
            return true;
        }
        // The mask has one bit for each keypad; a request without bit 8 goes down the chain.
        if (frame.offset == ek::Full_Panel_Info_Request_Event && (mask & kKeypad8) != 0) {
            AnswerFullInfo();
            return true;
        }
    }
    return previous_ && previous_(panel, frame);
}

bool PanelInfo::TakeRequest() {
    // Test and count share one lock, so the count matches the decisions. It grows by one for each
    // frame taken, not for each bit: battery and Ethernet asked for together add 1.
    std::lock_guard<std::mutex> guard(lock_);
    if (answering_)
        ++answered_;
    return answering_;
}

void PanelInfo::AnswerKeypadFlags(uint32_t mask) {
    if (!TakeRequest())
        return;
    // Read once, before anything is sent; a first byte of zero means that there is no name.
    const bool hasProvider = (panel_.model().ReadU32(pd::kSTAT, kProviderOffset) & 0xFF) != 0;
    if (mask & Bit(ek::Battery_Voltage_Request_Event_Bit))
        SendStatWord(st::Battery_Voltage_Answer);
    // The radio word first: the version word is what completes the answer.
    if (mask & Bit(ek::Module_Version_Request_Event_Bit)) {
        SendStatWord(st::RF_Module_Frequency_Answer);
        SendStatWord(st::RF_Module_Version_Answer);
    }
    // A panel without a provider name sends only the signal and the status.
    if (mask & Bit(ek::GSM_Info_Request_Event_Bit))
        SendStatBlock(st::GSM_Info_Answer, hasProvider ? st::GSM_Info_Answer_Size : 8);
    if (mask & Bit(ek::Ethernet_Info_Request_Event_Bit))
        SendStatBlock(st::Ethernet_Info_Answer, st::Ethernet_Info_Answer_Size);
}

// The record first, then the event that tells keypad 8 it is complete.
void PanelInfo::AnswerFullInfo() {
    if (!TakeRequest())
        return;
    SendStatBlock(kRecordOffset, kRecordSize);
    panel_.SendWord(ep::kNo, ep::Full_Panel_Info_Ready_Event, kSetBits, kKeypad8);
}

void PanelInfo::SendStatBlock(uint32_t offset, uint32_t size) {
    // The block is cut from one copy of STAT, so its fields belong together. The range is not
    // checked here: offset and size must lie inside STAT, as the constants passed by the callers
    // do.
    const std::vector<uint8_t> stat = panel_.model().Structure(pd::kSTAT);
    const std::vector<uint8_t> data(stat.begin() + offset, stat.begin() + offset + size);
    panel_.Send(EncodeFrame(pd::kSTAT, uint16_t(offset), uint16_t(size), data));
}

void PanelInfo::SendStatWord(uint32_t offset) {
    // The count of 4 makes this a value frame; 0 or 0xFFFF would set or reset bits instead.
    panel_.SendWord(pd::kSTAT, uint16_t(offset), 4, panel_.model().ReadU32(pd::kSTAT, offset));
}

}  // namespace panelsim
