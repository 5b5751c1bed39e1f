#pragma once
// How the simulated panel answers keypad 8's commands, its log request and its configuration
// road: it carries out arm, disarm, bypass, output, alarm-reset and chime requests on its own
// states (an arm through its exit delay when the simulator's options say so), reports them
// back as a panel does, one frame per word, and logs each with its event (stored in its event
// log and sent live); answers the log request with a dump of message 62 from its stored event
// log; grants or refuses configuration mode (or, when the simulator's options say so, never
// answers the request); and acknowledges a written configuration with message 55 after storing
// it (unless the simulator's options withhold it). A configuration whose CRC is wrong (bits
// that the line changed without the frame's sum showing it) is refused as a panel refuses it:
// not stored and not acknowledged.
//
//   panelsim::PanelSimulator panel;
//   panelsim::PanelCommands commands(panel);   // installs itself as the frame hook
//   commands.SetEventLog(records, newest);

#include <cstdint>
#include <mutex>
#include <vector>

#include "testing/panelsim/exitdelay.h"
#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

// One record of the panel's event log (8 bytes on the wire).
struct SimLogRecord {
    uint32_t time = 0;
    uint16_t code = 0;
    uint8_t parameter1 = 0;
    uint8_t parameter2 = 0;
};

// A code typed on a keypad in the panel's packed form (last key lowest, F above; the keys B to
// E are the nibbles B to E).
uint32_t PackPanelCode(const char* digits);

class PanelCommands {
public:
    // Installs the behaviour as panel's frame hook; panel must outlive it.
    explicit PanelCommands(PanelSimulator& panel);
    ~PanelCommands();
    PanelCommands(const PanelCommands&) = delete;
    PanelCommands& operator=(const PanelCommands&) = delete;

    // The log the panel dumps when keypad 8 asks: records in buffer order, the newest at index
    // newest, recordsPerPart records per frame.
    void SetEventLog(std::vector<SimLogRecord> records, uint16_t newest,
                     size_t recordsPerPart = 100);
    // Whether a configuration request is granted (it never is while an area is armed).
    void SetGrantConfiguration(bool grant);
    // Installer code, and user 1 with its code allowed to let the installer in; the user is
    // active and a keypad user.
    void SetCodes(const char* installerCode, const char* userCode);
    // Configuration images the library wrote and the panel stored.
    size_t ConfigurationsStored() const;
    // Configuration images refused for a wrong CRC.
    size_t ConfigurationsRefused() const;
    // An event as the panel logs it: stored after the newest record (over the oldest once the
    // log holds kEventLogCapacity records) and, while the library is logged in, sent live.
    void LogEvent(uint16_t code, uint8_t parameter1, uint8_t parameter2);
    // A record sent live as the panel reports an event, and the log's ready event with it,
    // without storing it in the log.
    void SendLiveEvent(const SimLogRecord& record);

    static constexpr size_t kEventLogCapacity = 1000;

private:
    bool OnFrame(const SimFrame& frame);
    bool OnRemoteKeypadRequest(const SimFrame& frame);
    bool OnKeypadRequest(const SimFrame& frame);
    void SendEventLog();
    void AnswerConfigurationRequest();
    void SendBusWord(uint32_t offset);
    // Areas of mask take state, or first step for delayField's exit delay; each logs event.
    void SetAreas(uint32_t mask, uint32_t state, uint32_t step, uint32_t delayField,
                  uint16_t event);
    void SetAreaLocked(uint8_t area, uint32_t state, uint16_t event);
    void ResetAreaAlarms(uint32_t areas);
    void ResetSystemAlarms();

    PanelSimulator& panel_;
    mutable std::mutex lock_;  // guards the members below
    std::vector<SimLogRecord> log_;
    uint16_t newest_ = 0;
    size_t recordsPerPart_ = 100;
    bool grant_ = true;
    size_t configurationsStored_ = 0;
    size_t configurationsRefused_ = 0;
    // Guards the areas' state words from a command to its report, so that an exit delay's end
    // and a disarm keep their order; taken before lock_.
    std::mutex areaLock_;
    ExitDelays exitDelays_;  // last: its thread ends before the members it uses go
};

}  // namespace panelsim
