#pragma once
// How the simulated panel answers keypad 8's information requests: the battery voltage, the
// RF module's version and radio, the GSM module, the Ethernet settings and the full panel
// information record. Each answer is first stored in the panel's own STAT and then sent from
// there, in the frames that make the library take it as the answer.
//
//   panelsim::PanelSimulator panel;
//   panelsim::PanelCommands commands(panel);
//   panelsim::PanelInfo info(panel);            // chained in front of the commands
//   info.SetAnswering(false);                   // the panel stays silent

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

// What the panel reports, as it stores it in STAT.
struct SimPanelInfo {
    uint32_t batteryReading = 877;                  // 12.04 V
    uint32_t rfVersion = (2u << 16) | 5;            // 2.5
    uint32_t rfFrequency = 86830u | (1u << 31);     // 868.30 MHz, 38400 baud
    int32_t gsmRssi = -71;
    uint32_t gsmStatus = 0;                         // All OK
    std::string gsmProvider = "Simnet";             // at most 20 stored; empty: none sent
    uint32_t ip = 0xC0A80164;                       // 192.168.1.100
    uint32_t mask = 0xFFFFFF00;
    uint32_t gateway = 0xC0A80101;
    std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::array<uint8_t, 48> record{};               // the panel information record
};

// A record with every field filled, as a panel with an RF module and GSM sends it.
std::array<uint8_t, 48> SamplePanelInfoRecord();

class PanelInfo {
public:
    // Stores info in panel's STAT and chains itself in front of panel's frame hook; panel must
    // outlive it. The hook in place before is called for every frame it does not answer and
    // is put back when this object goes, so it must go before the behaviour it chains to.
    explicit PanelInfo(PanelSimulator& panel, const SimPanelInfo& info = DefaultInfo());
    ~PanelInfo();
    PanelInfo(const PanelInfo&) = delete;
    PanelInfo& operator=(const PanelInfo&) = delete;

    static SimPanelInfo DefaultInfo();

    void SetInfo(const SimPanelInfo& info);
    // false: requests are taken but never answered.
    void SetAnswering(bool answering);
    // Requests answered so far.
    size_t Answered() const;

private:
    bool OnFrame(PanelSimulator& panel, const SimFrame& frame);
    // Counts a request; false when the panel stays silent.
    bool TakeRequest();
    void AnswerKeypadFlags(uint32_t mask);
    void AnswerFullInfo();
    void SendStatBlock(uint32_t offset, uint32_t size);
    void SendStatWord(uint32_t offset);

    PanelSimulator& panel_;
    PanelSimulator::FrameHook previous_;
    mutable std::mutex lock_;  // guards answering_ and answered_
    bool answering_ = true;
    size_t answered_ = 0;
};

}  // namespace panelsim
