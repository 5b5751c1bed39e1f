// Runs the keypad logic on a mirror filled from the input: any KSTAT, panel events, bus state,
// state words and configuration a panel could write. The logic must stay inside its structures
// and the state-update loop must end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "halvoranlink/stateupdate.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;

// Copies the next bytes of the input over [offset, offset + size) of a structure.
struct Filler {
    const uint8_t* data;
    size_t left;
    void Fill(int structNo, uint32_t offset, uint32_t size) {
        const size_t n = left < size ? left : size;
        if (n == 0 || !pd::StructRangeValid(structNo, offset, uint32_t(n))) return;
        std::memcpy(pd::StructBuffer(structNo) + offset, data, n);
        data += n;
        left -= n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static halvoranlink::MemoryTransport link(false);
    std::lock_guard<std::recursive_mutex> lock(pd::ModelLock());
    link.ClearFrames();
    pd::CurrentCfg = pd::CFG;
    Filler in{data, size};
    in.Fill(pd::kstat::kNo, 0, pd::kstat::kSize);
    in.Fill(pd::evt_system::kNo, 0, pd::evt_system::kSize);
    in.Fill(pd::evt_panel::kNo, 0, pd::evt_panel::kSize);
    in.Fill(pd::evt_device_user::kNo, 0, pd::evt_device_user::kSize);
    in.Fill(pd::bus_bstat::kNo, 0, pd::bus_bstat::kSize);
    in.Fill(pd::stat::kNo, pd::stat::Display_Time_Countdown, 8);
    in.Fill(pd::stat::kNo, pd::stat::Flags_0, pd::stat::kSize - pd::stat::Flags_0);
    // The rest lands in the part of the configuration the logic reads.
    in.Fill(pd::cfg::kNo, pd::cfg::bottom_part, pd::cfg::kSize - pd::cfg::bottom_part);
    for (int n = pd::kEVT_System_Event; n < pd::kStructCount; n += 2) pd::MarkEventWritten(n);
    halvoranlink::RunStateUpdate();
    for (int timer : {halvoranlink::kSystemTimer, halvoranlink::kKeypadTimer, halvoranlink::kDisplayTimer})
        halvoranlink::LinkTimerProc(timer);
    return 0;
}
