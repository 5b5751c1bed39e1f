// The information requests: each asks the panel, as keypad 8, for one answer that is not part
// of the mirrored state and returns it as a text (or, for the full panel information, as the
// record). They do not look at limited access; while the panel grants only that, no answer is
// applied and the request runs out.

#include <algorithm>
#include <cstring>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/eventtext.h"
#include "halvoranlink/info/inforequest.h"
#include "halvoranlink/info/infotexts.h"
#include "halvoranlink/info/panelinforecord.h"
#include "halvoranlink/linkerror.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;
namespace ek = paneldata::evt_keypad;

constexpr uint16_t kKeypad8FullInfoWord = ek::Full_Panel_Info_Request_Event;
constexpr uint32_t kKeypad8 = 1u << 8;
constexpr uint32_t kGsmProvider = st::GSM_Info_Answer + 8;
constexpr uint32_t kEthernetMac = st::Ethernet_Info_Answer + 12;
constexpr char kUnknownProvider[] = "-- Unknown --";

void ZeroStat(uint32_t offset, size_t size) {
    if (pd::StructRangeValid(pd::kSTAT, offset, uint32_t(size)))
        std::memset(pd::StructBuffer(pd::kSTAT) + offset, 0, size);
}

void ClearBattery() { pd::WriteU32(pd::kSTAT, st::Battery_Voltage_Answer, 0); }
void ClearRfModule() { pd::WriteU32(pd::kSTAT, st::RF_Module_Version_Answer, 0); }
void ClearEthernet() { ZeroStat(st::Ethernet_Info_Answer, st::Ethernet_Info_Answer_Size); }
void ClearPanelInfo() {
    ZeroStat(kPanelInfoRecordOffset, kPanelInfoRecordSize);
    ForgetPanelInfoRecord();
}

void ClearGsm() {
    ZeroStat(st::GSM_Info_Answer, st::GSM_Info_Answer_Size);
    std::memcpy(pd::StructBuffer(pd::kSTAT) + kGsmProvider, kUnknownProvider,
                sizeof kUnknownProvider);
}

const InfoRequest kBatteryRequest{ek::Battery_Voltage_Request_Event,
                                  1u << ek::Battery_Voltage_Request_Event_Bit, ClearBattery,
                                  st::Battery_Voltage_Answer};
const InfoRequest kRfModuleRequest{ek::Module_Version_Request_Event,
                                   1u << ek::Module_Version_Request_Event_Bit, ClearRfModule,
                                   st::RF_Module_Version_Answer};
const InfoRequest kGsmRequest{ek::GSM_Info_Request_Event, 1u << ek::GSM_Info_Request_Event_Bit,
                              ClearGsm, st::GSM_Info_Answer};
const InfoRequest kEthernetRequest{ek::Ethernet_Info_Request_Event,
                                   1u << ek::Ethernet_Info_Request_Event_Bit, ClearEthernet,
                                   st::Ethernet_Info_Answer};
const InfoRequest kPanelInfoRequest{kKeypad8FullInfoWord, kKeypad8, ClearPanelInfo,
                                    kPanelInfoRecordOffset};

std::string BatteryAnswer() {
    return BatteryVoltageText(pd::ReadU32(pd::kSTAT, st::Battery_Voltage_Answer));
}

std::string RfModuleAnswer() {
    return RfModuleText(pd::ReadU32(pd::kSTAT, st::RF_Module_Version_Answer),
                        pd::ReadU32(pd::kSTAT, st::RF_Module_Frequency_Answer));
}

std::string GsmAnswer() {
    const char* provider = reinterpret_cast<const char*>(pd::StructBuffer(pd::kSTAT) + kGsmProvider);
    return GsmModuleText(GetEventTextLanguage(),
                         int32_t(pd::ReadU32(pd::kSTAT, st::GSM_Info_Answer)), provider,
                         pd::ReadU32(pd::kSTAT, st::GSM_Info_Answer + 4));
}

std::string EthernetAnswer() {
    uint8_t mac[6];
    for (uint32_t i = 0; i < 6; ++i)
        mac[i] = pd::ReadU8(pd::kSTAT, kEthernetMac + i);
    return EthernetText(GetEventTextLanguage(), pd::ReadU32(pd::kSTAT, st::Ethernet_Info_Answer),
                        pd::ReadU32(pd::kSTAT, st::Ethernet_Info_Answer + 4),
                        pd::ReadU32(pd::kSTAT, st::Ethernet_Info_Answer + 8), mac);
}

// A request whose answer is a text: cut to size - 1 characters and terminated. A buffer that
// cannot take even the terminator is refused before anything is sent.
int TextRequest(const InfoRequest& request, char* buffer, int size, int timeoutSeconds,
                std::string (*answer)()) {
    if (buffer == nullptr || size < 1)
        return 0;
    std::string text;
    if (!RunInfoRequest(request, timeoutSeconds, [&] { text = answer(); }))
        return 0;
    CopyTextOut(text, buffer, size);
    return 1;
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int GetBatteryVoltage(char* buffer, int size, int timeoutSeconds) {
    return TextRequest(kBatteryRequest, buffer, size, timeoutSeconds, BatteryAnswer);
}

extern "C" int GetRFModuleVersion(char* buffer, int size, int timeoutSeconds) {
    return TextRequest(kRfModuleRequest, buffer, size, timeoutSeconds, RfModuleAnswer);
}

extern "C" int GetGSMModuleInfo(char* buffer, int size, int timeoutSeconds) {
    return TextRequest(kGsmRequest, buffer, size, timeoutSeconds, GsmAnswer);
}

extern "C" int GetEthernetInfo(char* buffer, int size, int timeoutSeconds) {
    return TextRequest(kEthernetRequest, buffer, size, timeoutSeconds, EthernetAnswer);
}

// Copies min(size, 48) bytes of the record; a null buffer or a size of 0 is refused before
// anything is sent.
extern "C" int GetFullPanelInfo(void* buffer, unsigned size, int timeoutSeconds) {
    if (buffer == nullptr || size == 0)
        return 0;
    uint8_t record[kPanelInfoRecordSize];
    if (!RunInfoRequest(kPanelInfoRequest, timeoutSeconds, [&] {
            std::memcpy(record, pd::StructBuffer(pd::kSTAT) + kPanelInfoRecordOffset,
                        sizeof record);
        }))
        return 0;
    std::memcpy(buffer, record, std::min<size_t>(size, sizeof record));
    return 1;
}
