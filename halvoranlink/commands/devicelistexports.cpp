// The six radio and keypad device lists: fixed-size blocks of STAT, copied out of the mirror
// and written whole to the panel, which sends each list it took back as it now holds it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/commands/devicelistecho.h"
#include "halvoranlink/confirmedsend.h"
#include "halvoranlink/exportwait.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/linkstate.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;

static_assert(dl::kRadioZonesConfig.offset == 2300 && dl::kRadioZoneIDsList.offset == 2460 &&
              dl::kRadioOutputIDsList.offset == 2556 && dl::kPendantIDsList.offset == 2604 &&
              dl::kKeypadIDsList.offset == 2700 && dl::kRadioOutputsConfig.offset == 2772);
static_assert(dl::kRadioOutputsConfig.offset + dl::kRadioOutputsConfig.size <= pd::kStatSize);

int GetList(const DeviceList& list, void* buffer, int size) {
    if (LimitedAccess() || buffer == nullptr || size <= 0)
        return 1;
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    std::memcpy(buffer, pd::STAT + list.offset, std::min<uint32_t>(uint32_t(size), list.size));
    return 1;
}

bool MirrorHolds(const DeviceList& list, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    return std::memcmp(pd::STAT + list.offset, bytes.data(), list.size) == 0;
}

// The list is sent, and sent again while no echo came and the wait leaves room; the mirror
// changes only by the panel's echo, so it holds the panel's list whatever the outcome.
int SetList(const DeviceList& list, const void* source) {
    if (RefusedOnLibraryThread() || LimitedAccess() || source == nullptr)
        return 0;
    if (!RequireLink())
        return 0;
    const DisconnectWatch watch;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    const std::vector<uint8_t> sent(bytes, bytes + list.size);
    const uint32_t before = DeviceListsReceived(list);
    bool echoed = false;  // some list came after the write, taken or not
    const ConfirmedSendResult result =
        SendUntilConfirmed(st::kNo, uint16_t(list.offset), sent, [&] {
            echoed = echoed || DeviceListsReceived(list) != before;
            return echoed && MirrorHolds(list, sent);
        });
    switch (result.outcome) {
        case ConfirmedSendOutcome::kConfirmed: return 1;
        case ConfirmedSendOutcome::kNotSent: break;  // the transport's error stays
        case ConfirmedSendOutcome::kLinkLost: RepeatLinkLossError(); break;
        case ConfirmedSendOutcome::kNotConfirmed:
            if (watch.disconnected())
                SetLinkError(LINK_ERROR_DISCONNECTED);
            else if (echoed)
                SetLinkError(LINK_ERROR_LIST_DIFFERS, 0, list.name);
            else
                SetLinkError(LINK_ERROR_LIST_NOT_CONFIRMED, 0, list.name);
            break;
    }
    return 0;
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int GetRadioZonesConfig(void* buffer, int size) {
    return GetList(dl::kRadioZonesConfig, buffer, size);
}
extern "C" int GetRadioOutputsConfig(void* buffer, int size) {
    return GetList(dl::kRadioOutputsConfig, buffer, size);
}
extern "C" int GetRadioZoneIDsList(void* buffer, int size) {
    return GetList(dl::kRadioZoneIDsList, buffer, size);
}
extern "C" int GetRadioOutputIDsList(void* buffer, int size) {
    return GetList(dl::kRadioOutputIDsList, buffer, size);
}
extern "C" int GetKeypadIDsList(void* buffer, int size) {
    return GetList(dl::kKeypadIDsList, buffer, size);
}
extern "C" int GetPendantIDsList(void* buffer, int size) {
    return GetList(dl::kPendantIDsList, buffer, size);
}

extern "C" int SetRadioZonesConfig(const void* list) {
    return SetList(dl::kRadioZonesConfig, list);
}
extern "C" int SetRadioOutputsConfig(const void* list) {
    return SetList(dl::kRadioOutputsConfig, list);
}
extern "C" int SetRadioZoneIDsList(const void* list) {
    return SetList(dl::kRadioZoneIDsList, list);
}
extern "C" int SetRadioOutputIDsList(const void* list) {
    return SetList(dl::kRadioOutputIDsList, list);
}
extern "C" int SetKeypadIDsList(const void* list) { return SetList(dl::kKeypadIDsList, list); }
extern "C" int SetPendantIDsList(const void* list) { return SetList(dl::kPendantIDsList, list); }
