/*
 * Compares the image in paneldata::CurrentCfg with the copy in ConfigBeforeLoad and starts the
 * follow-up work for whatever differs. KeepConfigBeforeLoad has to run before the image is
 * replaced, and RunAfterLoadChecks afterwards, since both images are read at the same offsets. The
 * two tests only compare, while the delinquency step compares and acts area by area.
 */
#include "orvanta/configfile/loadchecks.h"

#include <cstring>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/itemhooks.h"
#include "orvanta/platform/linklibrary.h"
#include "paneldata/fields.h"

namespace cfg = paneldata::cfg;

// All zeros until the first KeepConfigBeforeLoad; checks run before that would compare against an
// empty image.
uint8_t ConfigBeforeLoad[paneldata::kCfgSize] = {};

namespace {

constexpr int kAreaCount = 4;

struct CompareField {
    uint32_t offset;
    uint32_t size;
};

// The network fields, in the order they are compared.
constexpr CompareField kNetworkFields[] = {
    {cfg::pin_code, cfg::pin_code_Count * cfg::pin_code_Stride},
    {cfg::gsm_user, cfg::gsm_user_Count * cfg::gsm_user_Stride},
    {cfg::gsm_password, cfg::gsm_password_Count * cfg::gsm_password_Stride},
    {cfg::gsm_apn, cfg::gsm_apn_Count * cfg::gsm_apn_Stride},
    {cfg::static_ip, cfg::static_ip_Count * cfg::static_ip_Stride},
    {cfg::subnet_mask, cfg::subnet_mask_Count * cfg::subnet_mask_Stride},
    {cfg::gateway, cfg::gateway_Count * cfg::gateway_Stride},
    {cfg::dns_server, cfg::dns_server_Count * cfg::dns_server_Stride},
    {cfg::phone_number_or_server_address,
     cfg::phone_number_or_server_address_Count * cfg::phone_number_or_server_address_Stride},
    {cfg::ssid, cfg::ssid_Count * cfg::ssid_Stride},
    {cfg::security_type, 4},
    {cfg::ssid_password, cfg::ssid_password_Count * cfg::ssid_password_Stride},
};

// Masks the option word, so that a change to another option in it does not count as a network
// change.
constexpr uint32_t kNetworkOptionBits =
    1u << cfg::PSTN_Enabled_Bit | 1u << cfg::GSM_IP_Enabled_Bit | 1u << cfg::GSM_CID_Enabled_Bit |
    1u << cfg::Ethernet_Enabled_Bit | 1u << cfg::DHCP_Enabled_Bit | 1u << cfg::Wi_Fi_Enabled_Bit;

uint32_t Now32(uint32_t offset) {
    return paneldata::Load32(paneldata::CurrentCfg + offset);
}

uint32_t Before32(uint32_t offset) {
    return paneldata::Load32(ConfigBeforeLoad + offset);
}

}  // namespace

void KeepConfigBeforeLoad() {
    std::memcpy(ConfigBeforeLoad, paneldata::CurrentCfg, paneldata::kCfgSize);
}

void RunAfterLoadChecks(CConfigModeDlg* dlg) {
    if (dlg->IsNetworkConfigChanged()) {
        OnNetworkItemChanged(1);
        OnIpItemChanged(1);
    }
    if (dlg->IsCanBusConfigChanged())
        OnCanBusItemChanged(1);
    dlg->ApplyDelinquencyChanges();
}

bool CConfigModeDlg::IsNetworkConfigChanged() {
    // One XOR serves all six options, which works only while their bits lie in the same word.
    static_assert(cfg::PSTN_Enabled == cfg::Wi_Fi_Enabled);
    if ((Now32(cfg::PSTN_Enabled) ^ Before32(cfg::PSTN_Enabled)) & kNetworkOptionBits)
        return true;
    // Whole fields are compared, so a difference behind a text's terminating zero also counts.
    for (const CompareField& field : kNetworkFields)
        if (std::memcmp(paneldata::CurrentCfg + field.offset, ConfigBeforeLoad + field.offset, field.size) != 0)
            return true;
    return false;
}

bool CConfigModeDlg::IsCanBusConfigChanged() {
    // The shift binds tighter than the mask: the differing bits are moved down first, then bit 0
    // is tested.
    return ((Now32(cfg::CAN_bus_Enabled) ^ Before32(cfg::CAN_bus_Enabled)) >> cfg::CAN_bus_Enabled_Bit & 1u) != 0;
}

void CConfigModeDlg::ApplyDelinquencyChanges() {
    for (int area = 0; area < kAreaCount; ++area) {
        const uint32_t offset = cfg::delinquency_delay + 4u * uint32_t(area);
        // A delay changed from 5 to 0 asks for nothing; 0 to 5 or 5 to 9 does. Area 2 is read 8
        // bytes after the first delay.
        if (Now32(offset) != Before32(offset) && Now32(offset) != 0)
            Link().SetAreaDelinquencyAlarm(area);
    }
}
