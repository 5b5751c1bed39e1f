#pragma once
// How the simulated panel learns and deletes wireless devices. Devices "in the air" are the
// ones that would answer a learn: an identifier and a device type. A written zone or output ID
// list that holds an identifier in the air enrols it: its record gets the device's type and
// the lists go back to keypad 8, as a panel reports a learnt device. Pendant and keypad lists
// are stored as written. The deletion conversation (target, index, delete state, then the
// request) removes the device, sends the lists back and returns to the normal state. Every
// list written is sent back as the panel then holds it (its echo), so that the writer knows the
// panel took it.
//
//   panelsim::PanelDevices devices(panel);        // in front of the hooks installed before
//   devices.AddDeviceInAir(4242, '1');            // a PIR waiting to be learnt

#include <cstdint>
#include <mutex>
#include <vector>

#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

struct DeviceInAir {
    uint32_t id;   // 24-bit identifier
    uint8_t type;  // record byte 0: zones '1', '2', '4' to '8', '<'; outputs 'E', 'W'
};

// The device lists in the order a panel sends them when keypad 8 registers and after a learn or
// a deletion: {STAT offset, size}.
struct DeviceListBlock {
    uint16_t offset;
    uint16_t size;
};
std::vector<DeviceListBlock> DeviceListBlocks();
// Sends the six lists from the panel's STAT, one block each.
bool SendDeviceLists(PanelSimulator& panel);
// Whether frame writes one whole list; its block in found when it does.
bool IsDeviceListWrite(const SimFrame& frame, DeviceListBlock* found = nullptr);
// Sends one list from the panel's STAT.
bool SendDeviceList(PanelSimulator& panel, const DeviceListBlock& list);

// The devices in the air around the lived-in panel: a PIR, a magnet contact, a camera PIR and a
// relay board.
inline constexpr DeviceInAir kLivedInDevicesInAir[] = {
    {1001, '1'}, {1002, '2'}, {1007, '7'}, {2001, 'W'}};

class PanelDevices {
public:
    // Installs the behaviour in front of panel's frame hook; panel must outlive it.
    explicit PanelDevices(PanelSimulator& panel);
    ~PanelDevices();
    PanelDevices(const PanelDevices&) = delete;
    PanelDevices& operator=(const PanelDevices&) = delete;

    void AddDeviceInAir(uint32_t id, uint8_t type);
    std::vector<DeviceInAir> DevicesInAir() const;
    // Deletions carried out, in order (for tests).
    size_t DeletionsDone() const;

private:
    bool OnFrame(PanelSimulator& panel, const SimFrame& frame);
    // Gives every record whose identifier is in the air that device's type.
    void EnrolFromList(uint32_t idList, uint32_t configList, int count);
    void DeleteDevice();

    PanelSimulator& panel_;
    PanelSimulator::FrameHook next_;
    mutable std::mutex lock_;  // guards the members below
    std::vector<DeviceInAir> inAir_;
    size_t deletions_ = 0;
};

}  // namespace panelsim
