#include "orvanta/config/infogetters.h"

#include <array>
#include <cstring>

#include "orvanta/config/configitemtable.h"
#include "orvanta/platform/linklibrary.h"

namespace {

// As long as the link waits for the panel's answer to its log-in: a panel behind a slow link
// (a mobile network's round trip of a second or two) still answers within it.
constexpr int kAnswerWaitSeconds = 10;

enum InfoRow { kBattery, kRFModule, kGSMModule, kEthernet, kInfoRowCount };

using InfoText = std::array<char, kConfigInfoTextSize>;

// The last answers, one per row; only the user-interface thread reads or writes them.
std::array<InfoText, kInfoRowCount>& InfoTexts() {
    static std::array<InfoText, kInfoRowCount> texts{};
    return texts;
}

using InfoRequest = int (*)(char* buffer, int size, int timeoutSeconds);

void Refresh(InfoRow row, InfoRequest request) {
    InfoText answer{};
    request(answer.data(), kConfigInfoTextSize, kAnswerWaitSeconds);
    answer.back() = '\0';
    InfoTexts()[row] = answer;
}

void CopyText(InfoRow row, char* buffer) {
    if (!buffer)
        return;
    const InfoText& text = InfoTexts()[row];
    const size_t length = strnlen(text.data(), text.size() - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

void RefreshInformationTexts() {
    // The waits pump the event loop; a refresh asked for from inside one would only be refused
    // by the library and blank the texts.
    static bool refreshing = false;
    if (refreshing)
        return;
    refreshing = true;
    const HalvoranLinkApi& link = Link();
    Refresh(kBattery, link.GetBatteryVoltage);
    Refresh(kRFModule, link.GetRFModuleVersion);
    Refresh(kGSMModule, link.GetGSMModuleInfo);
    Refresh(kEthernet, link.GetEthernetInfo);
    refreshing = false;
}

void GetBatteryVoltageText(char* buffer) {
    CopyText(kBattery, buffer);
}
void GetRFModuleVersionText(char* buffer) {
    CopyText(kRFModule, buffer);
}
void GetGSMModuleInfoText(char* buffer) {
    CopyText(kGSMModule, buffer);
}
void GetEthernetInfoText(char* buffer) {
    CopyText(kEthernet, buffer);
}
