#pragma once
// The simulated panel's own copy of the thirty panel structures (not the data model's globals,
// which belong to whoever links the data model), with the configuration and states a fresh
// simulated panel starts with.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testing/panelsim/panelframe.h"

namespace panelsim {

class PanelModel {
public:
    PanelModel();

    // A copy of structure n (empty for a number outside 0..29).
    std::vector<uint8_t> Structure(int n) const;
    void SetStructure(int n, const std::vector<uint8_t>& bytes);  // cut or padded to its size
    uint32_t ReadU32(int n, uint32_t offset) const;
    void WriteU32(int n, uint32_t offset, uint32_t value);

    // Applies a write of the library (set or reset bits, a value, a block) to structure
    // 0..29; false when the frame addresses anything else or lies outside the structure.
    bool ApplyWrite(const SimFrame& frame);

    // The 10680-byte configuration with its CRC recomputed.
    std::vector<uint8_t> ConfigurationWithCrc() const;
    void SetPanelTitle(const std::string& title);

private:
    void SetPanelTitleLocked(const std::string& title);

    mutable std::mutex lock_;  // guards structures_
    std::vector<std::vector<uint8_t>> structures_;
};

}  // namespace panelsim
