/*
 * Reacts to edits of single configuration items: it refuses report channel types that clash, and
 * passes on through Link() the changes the panel must act on. The functions read channel and area
 * values straight from paneldata::CurrentCfg, so it matters whether the edit has already been
 * stored there when they run. The channel rule looks up a warning number for each pair of types,
 * shows the warning and may take back an active bit. The network and IP hooks share RequestOnce,
 * which keeps its flags in paneldata::kSTAT. A result of 0 refuses the change, so the notifying
 * hooks return 1 whether or not they sent anything.
 */
#include "orvanta/config/itemhooks.h"

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/uiservices.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;
namespace st = paneldata::stat;

// The counts come from the field definitions of the image and bound the indexes used on CurrentCfg
// below.
constexpr int kChannelCount = int(cfg::alt_flags_channel_type_Count);
constexpr int kAreaCount = int(cfg::delinquency_delay_Count);

// Channel types, one bit each, as the channel type word holds them.
enum ChannelType : uint32_t {
    kTypeTcpIp = 1,
    kTypeGprs = 2,
    kTypeCidPstn = 4,
    kTypeCidGsm = 8,
    kTypeSiaPstn = 16,
    kTypeSms = 32,
    kTypeVoicePstn = 64,
    kTypeVoiceGsm = 128,
};

constexpr int kTextTcpIpActiveWithGprs = 67;
constexpr int kTextCidGsmActiveWithGprs = 68;
constexpr int kTextWarningCaption = 12;

bool ValidChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

// Does no range check of its own: the callers test the channel with ValidChannel or loop below
// kChannelCount first.
uint32_t ChannelType(int channel) {
    return paneldata::Load32(paneldata::CurrentCfg + cfg::alt_flags_channel_type + 4 * channel);
}

// The shift binds tighter than the &, so channel 2 with a mask of 4 gives 4 >> 2 & 1 = 1, active.
bool ChannelActive(int channel) {
    const uint32_t mask = paneldata::Load32(paneldata::CurrentCfg + cfg::Active_Channel);
    return (mask >> channel & 1u) != 0;
}

void ClearChannelActive(int channel) {
    uint8_t* word = paneldata::CurrentCfg + cfg::Active_Channel;
    paneldata::Store32(word, paneldata::Load32(word) & ~(1u << channel));
}

// True for the two types in either order, so callers need not sort the channels.
bool IsPair(uint32_t a, uint32_t b, uint32_t x, uint32_t y) {
    return (a == x && b == y) || (a == y && b == x);
}

// The warning number for two active channels of these types, or 0 when they may coexist.
int ConflictText(uint32_t type, uint32_t other) {
    if (IsPair(type, other, kTypeTcpIp, kTypeGprs))
        return kTextTcpIpActiveWithGprs;
    if (IsPair(type, other, kTypeCidGsm, kTypeGprs))
        return kTextCidGsmActiveWithGprs;
    return 0;
}

void WarnChannelConflict(int text) {
    ShowMessageBox(ActiveConfigModeDlg, InterfaceText(text) + QStringLiteral("\r\n"),
                   InterfaceText(kTextWarningCaption),
                   MB_TOPMOST | MB_ICONWARNING);  // the exclamation mark
}

bool IsTypeChoice(const CFG_ITEM* item) {
    return IsItemNumber(item, kItemNoChannelTcpIp) || IsItemNumber(item, kItemNoChannelGprs) ||
           IsItemNumber(item, kItemNoChannelCidGsm);
}

// A request for after the configuration reaches the panel only over a connection with full
// access; only then is it marked as made.
bool PanelTakesRequests() {
    return g_pMainDlg && g_pMainDlg->m_bConnected && !g_pMainDlg->m_bLimitedAccess;
}

// Makes the request once per configuration: the flag in the program's STAT says it was made.
void RequestOnce(uint32_t offset, int bit, void (*request)()) {
    // The flag stays clear while the panel cannot take the request, so a later change of the same
    // kind tries again.
    if (paneldata::TestBit(paneldata::kSTAT, offset, bit) || !PanelTakesRequests())
        return;
    request();
    paneldata::SetBits(paneldata::kSTAT, offset, 1u << bit);
}

}  // namespace

int GetChannelTypeTextId(int channel) {
    if (!ValidChannel(channel))
        return 0;
    switch (ChannelType(channel)) {
        case kTypeTcpIp:
            return 50;
        case kTypeGprs:
            return 679;
        case kTypeCidPstn:
            return 516;
        case kTypeCidGsm:
            return 517;
        case kTypeSiaPstn:
            return 518;
        case kTypeSms:
            return 519;
        case kTypeVoicePstn:
            return 520;
        case kTypeVoiceGsm:
            return 521;
        default:
            return 0;
    }
}

int GetChannelAddressTextId(int channel) {
    // The && binds before the ?:, so an invalid channel gets 49 without its type being read.
    return ValidChannel(channel) && ChannelType(channel) == kTypeTcpIp ? 661 : 49;
}

int CheckChannelTypeRule(int channel) {
    const CFG_ITEM* item = CurrentConfigItem;
    // An inactive channel cannot clash, so any type is accepted for it; the clash is looked for
    // when it is made active.
    if (!ValidChannel(channel) || !ChannelActive(channel))
        return 1;
    for (int g = 0; g < kChannelCount; ++g) {
        if (g == channel || !ChannelActive(g))
            continue;
        // The item's b is the bit number of its type: b = 1 gives 1 << 1 = 2, GPRS, which against
        // another active channel of type 1 yields warning 67.
        if (IsTypeChoice(item)) {
            // The choice is not stored yet: the channel's new type is the item's.
            if (const int text = ConflictText(1u << item->b, ChannelType(g))) {
                WarnChannelConflict(text);
                return 0;
            }
        } else if (IsItemNumber(item, kItemNoChannelActive)) {
            // The channel has just been made active.
            if (const int text = ConflictText(ChannelType(channel), ChannelType(g))) {
                WarnChannelConflict(text);
                // The active bit is already in the image at this point, so refusing must also take
                // it out again.
                ClearChannelActive(channel);
                return 0;
            }
        } else {
            return 1;
        }
    }
    return 1;
}

int OnDelinquencyItemChanged(int area) {
    // The range test comes first because the load uses the area as an index. A delay of 0 sends
    // nothing to the panel.
    if (area >= 0 && area < kAreaCount &&
        paneldata::Load32(paneldata::CurrentCfg + cfg::delinquency_delay + 4 * area) != 0)
        Link().SetAreaDelinquencyAlarm(area);
    return 1;
}

int OnCanBusItemChanged(int) {
    const uint32_t options = paneldata::Load32(paneldata::CurrentCfg + cfg::CAN_bus_Enabled);
    // Passes the option's present bit, which can differ from one edit to the next, so this does
    // not go through RequestOnce.
    Link().SetUpdateCanBusAfterConfig(int(options >> cfg::CAN_bus_Enabled_Bit & 1u));
    return 1;
}

int OnNetworkItemChanged(int) {
    RequestOnce(st::Restart_Network, st::Restart_Network_Bit,
                [] { Link().SetRestartNetworkAfterConfig(); });
    return 1;
}

int OnIpItemChanged(int) {
    RequestOnce(st::Update_IP_Address, st::Update_IP_Address_Bit,
                [] { Link().SetUpdateIPAfterConfig(); });
    return 1;
}

int AcceptItemChange(int) {
    return 1;
}
