// The camera picture exports: ask a camera PIR zone for its pictures, and cancel the request.
// Both return at once; the pictures arrive as parts of message 51 on the receive thread.

#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/commandwrite.h"
#include "halvoranlink/pictures/picturepath.h"
#include "halvoranlink/pictures/picturereceiver.h"
#include "paneldata/devicelists.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

namespace pd = paneldata;
namespace erk = paneldata::evt_remote_keypad;

constexpr uint8_t kCameraPir = '7';

// The zone is 0..31 and its radio record in the mirror says camera PIR.
bool IsCameraZone(int zone) {
    if (!InRange(zone, pd::kRadioZoneCount))
        return false;
    const std::lock_guard<std::recursive_mutex> model(pd::ModelLock());
    const uint32_t record = pd::stat::RadioZonesConfig + uint32_t(zone) * sizeof(pd::RadioDeviceRecord);
    return pd::ReadU8(pd::stat::kNo, record) == kCameraPir;
}

}  // namespace

}  // namespace halvoranlink

using namespace halvoranlink;

extern "C" int ReqPictsFromCamPIR(int zone, const char* folder, const char* prefix) {
    if (!IsCameraZone(zone))
        return 0;
    const std::optional<std::string> path = PicturePath(folder, prefix);
    if (!path)
        return 0;
    // A request starts anew: a transfer still under way (its last part lost, say) goes with
    // its unfinished file, so that this request's parts are not added to it.
    Pictures().Close();
    Pictures().SetTarget(*path);
    unlink(path->c_str());
    SendSetBitsRequest(erk::kNo, erk::Get_Zone_Pictures_Event, 1u << zone);
    return 1;
}

extern "C" int CancelPictsReqCPIR(int zone) {
    if (!IsCameraZone(zone))
        return 0;
    SendSetBitsRequest(erk::kNo, erk::Cancel_Zone_Pictures_Event, 1u << zone);
    Pictures().Close();
    const std::string path = Pictures().Target();
    if (!path.empty() && access(path.c_str(), R_OK | W_OK) == 0)
        unlink(path.c_str());
    return 1;
}
