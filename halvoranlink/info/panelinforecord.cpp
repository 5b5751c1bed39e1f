/*
 * Tracks which bytes of the panel information record have arrived, one bit per byte in the link
 * state, so that the record counts as whole only when every bit is set.
 */
#include "halvoranlink/info/panelinforecord.h"

#include <algorithm>

#include "halvoranlink/linkstate.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

constexpr uint64_t kWholeRecord = (uint64_t(1) << kPanelInfoRecordSize) - 1;
static_assert(kPanelInfoRecordSize < 64);

}  // namespace

void ForgetPanelInfoRecord() { Link().infoRecordBytes.store(0); }

void NotePanelInfoRecordWrite(int structure, uint32_t offset, uint32_t count) {
    if (structure != paneldata::kSTAT)
        return;
    const uint32_t end = kPanelInfoRecordOffset + uint32_t(kPanelInfoRecordSize);
    const uint32_t from = std::max(offset, kPanelInfoRecordOffset);
    const uint32_t to = std::min(offset + count, end);
    if (from >= to)
        return;
    // A write of 4 bytes at offset 184 gives 0xF shifted left by 4, or 0xF0.
    const uint64_t bytes = (kWholeRecord >> (kPanelInfoRecordSize - (to - from)))
                           << (from - kPanelInfoRecordOffset);
    // OR-ing lets parts arrive in any order or twice.
    Link().infoRecordBytes.fetch_or(bytes);
}

bool PanelInfoRecordWhole() { return Link().infoRecordBytes.load() == kWholeRecord; }

}  // namespace halvoranlink
