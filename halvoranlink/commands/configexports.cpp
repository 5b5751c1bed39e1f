// The configuration image across the library boundary, the after-configuration flags and the
// delinquency alarm.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/confirmedsend.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "halvoranlink/linktimers.h"
#include "halvoranlink/messagepump.h"
#include "halvoranlink/stateupdate.h"
#include "halvoranlink/trace.h"
#include "paneldata/crc.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace cf = paneldata::cfg;
namespace st = paneldata::stat;
namespace bb = paneldata::bus_bstat;
using std::chrono::milliseconds;

constexpr milliseconds kBeforeImage(200);

// Fields that only order something once and must not be stored with the image.
struct ClearedField {
    uint32_t offset;
    uint32_t size;
};
constexpr ClearedField kClearedFields[] = {
    {cf::Learn_pendant, 4},      {cf::Delete_pendant, 4},     {cf::Learn_Radio_Output, 4},
    {cf::Delete_Radio_Output, 4}, {cf::Learn_Radio_Zone, 4},   {cf::Delete_Radio_Zone, 4},
    {cf::system_date, 8},        {cf::Temporary_output_Disable, 4},
};

uint32_t TemporarilyDisabledOutputs() {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return pd::ReadU32(st::kNo, st::Temporary_Disabled_Output) & 0xFFFF;
}

bool RestartNetworkOrdered() {
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return pd::TestBit(st::kNo, st::Restart_Network, st::Restart_Network_Bit);
}

// Steps before the upload: the outputs disabled for now go first; the image is the caller's
// with the one-off fields cleared and its CRC stored. The live CFG stays the panel's until the
// panel confirms the image.
std::vector<uint8_t> PrepareImage(const void* image) {
    if (const uint32_t disabled = TemporarilyDisabledOutputs()) {
        uint8_t word[4];
        pd::Store32(word, disabled);
        SendLinkFrame(st::kNo, st::Temporary_Disabled_Output, sizeof word, word, sizeof word);
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(image);
    std::vector<uint8_t> prepared(bytes, bytes + pd::kCfgSize);
    for (const ClearedField& field : kClearedFields)
        std::memset(prepared.data() + field.offset, 0, field.size);
    pd::Store32(prepared.data() + cf::crc, pd::CalcCrc32(prepared.data(), pd::kCfgCrcCoveredBytes));
    return prepared;
}

// The panel took the image: it is the library's copy from now on, as the panel's.
void KeepAsThePanels(const std::vector<uint8_t>& image) {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    std::memcpy(pd::CFG, image.data(), pd::kCfgSize);
}

// The image is written, and written again while the panel's acknowledgement (message 55) has
// not come and the wait leaves room, the window messages dispatched meanwhile.
ConfirmedSendOutcome SendImage(const std::vector<uint8_t>& image) {
    // Only an acknowledgement of this image counts, not one of an earlier write.
    Link().writeAcknowledged.store(false);
    const ConfirmedSendResult sent =
        SendUntilConfirmed(cf::kNo, 0, image, [] { return Link().writeAcknowledged.load(); });
    Trace("HalvoranLink: configuration sent %d times\n", sent.sends);
    return sent.outcome;
}

// After an upload that restarts the panel's network, taken or not: the panel drops the link.
void EndConnectionForNetworkRestart() {
    DisconnectCP();
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::ResetPanelStates();
    pd::ClearBits(st::kNo, st::Restart_Network, 1u << st::Restart_Network_Bit);
}

// Sets a flag of STAT word 2868 in the mirror and on the panel.
void OrderAfterConfiguration(uint32_t word, int bit) {
    if (LimitedAccess())
        return;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::SetBits(st::kNo, word, 1u << bit);
    SendSetBitsRequest(st::kNo, uint16_t(word), 1u << bit);
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int GetConfiguration(void* buffer, unsigned size) {
    if (LimitedAccess())
        return 1;
    if (buffer == nullptr)
        return 0;
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    pd::WriteU32(cf::kNo, cf::Temporary_output_Disable,
                 pd::ReadU32(st::kNo, st::Temporary_Disabled_Output));
    std::memcpy(buffer, pd::CFG, std::min<size_t>(size, pd::kCfgSize));
    return 1;
}

extern "C" int SetConfiguration(const void* image) {
    if (RefusedOnLibraryThread() || LimitedAccess() || image == nullptr)
        return 0;
    if (!RequireLink())
        return 0;
    const DisconnectWatch watch;
    const WaitUnderWay holdsTheLine;  // the pause before the image too
    SetLinkTimerEnabled(kKeypadTimer, false);
    const std::vector<uint8_t> prepared = PrepareImage(image);
    std::this_thread::sleep_for(kBeforeImage);
    const ConfirmedSendOutcome upload = SendImage(prepared);
    if (upload == ConfirmedSendOutcome::kConfirmed)
        KeepAsThePanels(prepared);
    // Before the disconnect of a network restart, which is this upload's own.
    const bool disconnected = watch.disconnected();
    if (RestartNetworkOrdered())
        EndConnectionForNetworkRestart();
    else
        SetLinkTimerEnabled(kKeypadTimer, true);
    Link().writeAcknowledged.store(false);
    // Set after the disconnect, whose log-out may fail on a link already gone. A write that
    // failed keeps the transport's error.
    if (disconnected && upload != ConfirmedSendOutcome::kConfirmed)
        SetLinkError(LINK_ERROR_DISCONNECTED);
    else if (upload == ConfirmedSendOutcome::kLinkLost)
        RepeatLinkLossError();
    else if (upload == ConfirmedSendOutcome::kNotConfirmed)
        SetLinkError(LINK_ERROR_CONFIG_NOT_CONFIRMED);
    return upload == ConfirmedSendOutcome::kConfirmed ? 1 : 0;
}

extern "C" void SetRestartNetworkAfterConfig(void) {
    OrderAfterConfiguration(st::Restart_Network, st::Restart_Network_Bit);
}

extern "C" void SetUpdateIPAfterConfig(void) { OrderAfterConfiguration(st::Update_IP_Address, st::Update_IP_Address_Bit); }

extern "C" void SetUpdateCanBusAfterConfig(int) {
    if (!LimitedAccess())
        SendSetBitsRequest(bb::kNo, bb::CAN_Bus_State_Changed, 1u << bb::CAN_Bus_State_Changed_Bit);
}

extern "C" void SetAreaDelinquencyAlarm(int area) {
    if (InRange(area, 4))
        SendSetBitsRequest(st::kNo, st::Delinquency_Alarm, 1u << area);
}
