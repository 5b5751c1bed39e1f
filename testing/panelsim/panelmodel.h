#pragma once
// The simulated panel's own copy of the thirty panel structures (not the data model's globals,
// which belong to whoever links the data model), with the configuration and states a fresh
// simulated panel starts with. As a panel does, it keeps its configuration's CRC right when it
// changes the configuration itself (a field written, its title set), and takes a whole image
// written to it only when the image's own CRC is right: it then stores the image as it came.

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
    // 0..29; false when the frame addresses anything else or lies outside the structure, and
    // for a whole configuration image whose CRC is wrong, which is refused (IsWholeImage).
    bool ApplyWrite(const SimFrame& frame);
    // Whether the frame writes a whole configuration image.
    static bool IsWholeImage(const SimFrame& frame);

    // The 10680-byte configuration as the panel holds it, with its CRC.
    std::vector<uint8_t> ConfigurationWithCrc() const;
    void SetPanelTitle(const std::string& title);

private:
    void SetPanelTitleLocked(const std::string& title);
    // After a change of the configuration by the panel itself: its CRC made anew.
    void StoreCrcLocked();

    mutable std::mutex lock_;  // guards structures_
    std::vector<std::vector<uint8_t>> structures_;
};

}  // namespace panelsim
