/*
 * Holds the panel's structures as byte vectors and applies the library's writes to them. The
 * constructor gives each vector its size and the later writes stay inside it, so offsets keep
 * their meaning for the model's whole life. Public methods take lock_ and hand out copies, never
 * references. Each path that changes the configuration field by field ends in StoreCrcLocked,
 * while a whole image must bring a matching CRC.
 */
#include "testing/panelsim/panelmodel.h"

#include <algorithm>
#include <cstring>

#include "paneldata/crc.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace panelsim {

namespace pd = paneldata;

namespace {

constexpr uint32_t kAreaDisarmed = 2;
constexpr uint32_t kAreaEmpty = 32;

// Subtracts instead of adding, since a sum could wrap: offset 0xFFFFFFFE plus length 4 would be 2
// and seem to fit.
bool InRange(const std::vector<uint8_t>& s, uint32_t offset, uint32_t length) {
    return offset <= s.size() && length <= s.size() - offset;
}

// Outside the structure a read gives 0 and, in Store below, a write does nothing, so ReadU32 and
// WriteU32 need to check only the structure number.
uint32_t Load(const std::vector<uint8_t>& s, uint32_t offset) {
    return InRange(s, offset, 4) ? pd::Load32(s.data() + offset) : 0;
}

void Store(std::vector<uint8_t>& s, uint32_t offset, uint32_t value) {
    if (InRange(s, offset, 4))
        pd::Store32(s.data() + offset, value);
}

}  // namespace

PanelModel::PanelModel() : structures_(pd::kStructCount) {
    for (int n = 0; n < pd::kStructCount; ++n)
        structures_[n].assign(pd::StructSize(n), 0);
    std::vector<uint8_t>& cfg = structures_[pd::kCFG];
    Store(cfg, pd::cfg::Zone_is_Active, 0x000000FF);
    Store(cfg, pd::cfg::end_marker, pd::kCfgEndMarker);
    std::vector<uint8_t>& bus = structures_[pd::kBUS_BSTAT];
    for (uint32_t area = 0; area < 4; ++area)
        Store(bus, pd::bus_bstat::Area_State + 4 * area, area < 2 ? kAreaDisarmed : kAreaEmpty);
    Store(bus, pd::bus_bstat::Area_is_Ready_to_Arm, 0x3);
    Store(bus, pd::bus_bstat::Chime_is_On, 1u << pd::bus_bstat::Chime_is_On_Bit);
    SetPanelTitleLocked("Halvoran Sim");
    // Comes after the last change to the configuration. No lock is taken, as no other thread can
    // know the object yet.
    StoreCrcLocked();
}

// The caller holds lock_, as for SetPanelTitleLocked; the mutex is not recursive, so taking it
// again here would hang.
void PanelModel::StoreCrcLocked() {
    std::vector<uint8_t>& cfg = structures_[pd::kCFG];
    pd::Store32(cfg.data() + pd::cfg::crc, pd::CalcCrc32(cfg.data(), pd::kCfgCrcCoveredBytes));
}

void PanelModel::SetPanelTitleLocked(const std::string& title) {
    std::vector<uint8_t>& cfg = structures_[pd::kCFG];
    std::memset(cfg.data() + pd::cfg::panel_title, 0, pd::cfg::panel_title_Size);
    std::memcpy(cfg.data() + pd::cfg::panel_title, title.data(),
                std::min<size_t>(title.size(), pd::cfg::panel_title_Size));
}

void PanelModel::SetPanelTitle(const std::string& title) {
    std::lock_guard<std::mutex> guard(lock_);
    SetPanelTitleLocked(title);
    StoreCrcLocked();
}

std::vector<uint8_t> PanelModel::Structure(int n) const {
    std::lock_guard<std::mutex> guard(lock_);
    return n >= 0 && n < pd::kStructCount ? structures_[n] : std::vector<uint8_t>();
}

void PanelModel::SetStructure(int n, const std::vector<uint8_t>& bytes) {
    if (n < 0 || n >= pd::kStructCount)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t>& s = structures_[n];
    // Zeroed first, so that bytes shorter than the structure leave no old content behind them.
    std::fill(s.begin(), s.end(), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), s.size()), s.begin());
    // The CRC is made anew even for a full configuration, replacing the one in bytes; only
    // ApplyWrite judges an image by its own CRC.
    if (n == pd::kCFG)
        StoreCrcLocked();
}

uint32_t PanelModel::ReadU32(int n, uint32_t offset) const {
    std::lock_guard<std::mutex> guard(lock_);
    return n >= 0 && n < pd::kStructCount ? Load(structures_[n], offset) : 0;
}

void PanelModel::WriteU32(int n, uint32_t offset, uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (n < 0 || n >= pd::kStructCount)
        return;
    Store(structures_[n], offset, value);
    if (n == pd::kCFG)
        StoreCrcLocked();
}

bool PanelModel::IsWholeImage(const SimFrame& frame) {
    return frame.structure == pd::kCFG && frame.offset == 0 && frame.count == pd::kCfgSize;
}

bool PanelModel::ApplyWrite(const SimFrame& frame) {
    if (frame.structure >= pd::kStructCount)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t>& s = structures_[frame.structure];
    // The count is also the operation: 0 and 0xFFFF mean a 4-byte mask, anything else is the
    // number of bytes to store. Data beyond that width is ignored.
    const bool bits = frame.count == kSetBits || frame.count == kResetBits;
    const size_t width = bits ? 4 : frame.count;
    if (frame.data.size() < width || !InRange(s, frame.offset, uint32_t(width)))
        return false;
    // The check above has made sure that the data is a full image, so its CRC field can be read.
    // The return skips StoreCrcLocked, as the CRC is already right.
    if (IsWholeImage(frame)) {
        // A panel checks the image it is sent before it stores it, and keeps its own otherwise.
        if (pd::Load32(frame.data.data() + pd::cfg::crc) !=
            pd::CalcCrc32(frame.data.data(), pd::kCfgCrcCoveredBytes))
            return false;
        std::memcpy(s.data(), frame.data.data(), width);
        return true;
    }
    if (bits) {
        // With 0xC stored, setting mask 0x1 gives 0xD and resetting mask 0x4 gives 0x8.
        const uint32_t old = Load(s, frame.offset);
        Store(s, frame.offset, frame.count == kSetBits ? old | frame.value() : old & ~frame.value());
    } else {
        std::memcpy(s.data() + frame.offset, frame.data.data(), width);
    }
    if (frame.structure == pd::kCFG)
        StoreCrcLocked();
    return true;
}

std::vector<uint8_t> PanelModel::ConfigurationWithCrc() const {
    return Structure(pd::kCFG);
}

}  // namespace panelsim
