// The six radio and keypad device lists: fixed-size blocks of STAT, copied out of the mirror
// and written whole to the panel.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkstate.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace st = paneldata::stat;

struct DeviceList {
    uint32_t offset;
    uint32_t size;
};
constexpr DeviceList kRadioZonesConfig{st::RadioZonesConfig, sizeof(pd::RadioZonesConfig)};
constexpr DeviceList kRadioOutputsConfig{st::RadioOutputsConfig, sizeof(pd::RadioOutputsConfig)};
constexpr DeviceList kRadioZoneIDsList{st::RadioZoneIDsList, sizeof(pd::RadioZoneIDsList)};
constexpr DeviceList kRadioOutputIDsList{st::RadioOutputIDsList, sizeof(pd::RadioOutputIDsList)};
constexpr DeviceList kKeypadIDsList{st::KeypadIDsList, sizeof(pd::KeypadIDsList)};
constexpr DeviceList kPendantIDsList{st::PendantIDsList, sizeof(pd::PendantIDsList)};

static_assert(kRadioZonesConfig.offset == 2300 && kRadioZoneIDsList.offset == 2460 &&
              kRadioOutputIDsList.offset == 2556 && kPendantIDsList.offset == 2604 &&
              kKeypadIDsList.offset == 2700 && kRadioOutputsConfig.offset == 2772);
static_assert(kRadioOutputsConfig.offset + kRadioOutputsConfig.size <= pd::kStatSize);

int GetList(const DeviceList& list, void* buffer, int size) {
    if (LimitedAccess() || buffer == nullptr || size <= 0)
        return 1;
    std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    std::memcpy(buffer, pd::STAT + list.offset, std::min<uint32_t>(uint32_t(size), list.size));
    return 1;
}

int SetList(const DeviceList& list, const void* source) {
    if (LimitedAccess() || source == nullptr || !Link().connected.load())
        return 0;
    std::vector<uint8_t> bytes(list.size);
    std::memcpy(bytes.data(), source, list.size);
    {
        std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
        std::memcpy(pd::STAT + list.offset, bytes.data(), list.size);
    }
    return SendLinkFrame(st::kNo, uint16_t(list.offset), uint16_t(list.size), bytes.data(),
                         uint16_t(list.size))
               ? 1
               : 0;
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int GetRadioZonesConfig(void* buffer, int size) {
    return GetList(kRadioZonesConfig, buffer, size);
}
extern "C" int GetRadioOutputsConfig(void* buffer, int size) {
    return GetList(kRadioOutputsConfig, buffer, size);
}
extern "C" int GetRadioZoneIDsList(void* buffer, int size) {
    return GetList(kRadioZoneIDsList, buffer, size);
}
extern "C" int GetRadioOutputIDsList(void* buffer, int size) {
    return GetList(kRadioOutputIDsList, buffer, size);
}
extern "C" int GetKeypadIDsList(void* buffer, int size) {
    return GetList(kKeypadIDsList, buffer, size);
}
extern "C" int GetPendantIDsList(void* buffer, int size) {
    return GetList(kPendantIDsList, buffer, size);
}

extern "C" int SetRadioZonesConfig(const void* list) { return SetList(kRadioZonesConfig, list); }
extern "C" int SetRadioOutputsConfig(const void* list) {
    return SetList(kRadioOutputsConfig, list);
}
extern "C" int SetRadioZoneIDsList(const void* list) { return SetList(kRadioZoneIDsList, list); }
extern "C" int SetRadioOutputIDsList(const void* list) {
    return SetList(kRadioOutputIDsList, list);
}
extern "C" int SetKeypadIDsList(const void* list) { return SetList(kKeypadIDsList, list); }
extern "C" int SetPendantIDsList(const void* list) { return SetList(kPendantIDsList, list); }
