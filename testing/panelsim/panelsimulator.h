#pragma once
// A panel simulator: plays the panel's side of the link protocol over the master side of a
// pseudo-terminal, so the library (or the program) can open the slave side as a serial port.
//
// It answers the log-in as its options say, sends its configuration and states after the
// library registers as keypad 8, applies the library's writes to its own structures (a whole
// configuration only when its CRC is right), sends back each device list written, echoes
// keypad 8's keep-alive, and records every frame it received. Tests can send any frame, garbage, split frames and bad sums, and
// can make the device vanish. More behaviour is added through the frame hook. The same panel
// can also be reached through the relay server (relayserver.h) and the modem emulator
// (modememulator.h), which attach themselves as its line while they carry frames.
//
//   panelsim::PanelSimulator panel;                      // pty ready, serving
//   setenv("HALVORANLINK_SERIAL_PORTS", panel.devicePath().c_str(), 1);
//   ConnectToCP(LINK_SERIAL, 1, "", "1234", "");
//   panel.WaitForFrame([](auto& f) { return f.structure == 55; }, 2s);

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/panelsim/linefaults.h"
#include "testing/panelsim/panelframe.h"
#include "testing/panelsim/panelline.h"
#include "testing/panelsim/panelmodel.h"

namespace panelsim {

enum class LogInAnswer {
    kAccept,           // ACK
    kLimitedAccess,    // NAK 5 with limitedAccessValue
    kProgrammingMode,  // NAK 6
    kArmed,            // NAK 7
    kOtherNak,         // NAK otherNakCode
    kSilent,           // no answer at all
};

enum class ConfigMoment {
    kAfterRegistration,  // after the library's Remote_Keypad_Registration_Event
    kWithLogInAnswer,    // right behind the ACK, as fast as the line goes
    kNever,
};

// The library's registration as keypad 8 (Remote_Keypad_Registration_Event), which it sends
// once the panel accepted its log-in and after which it waits for the configuration and states.
bool IsRegistration(const SimFrame& frame);
// Keypad 8's request for the panel's states alone (Refesh_Remote_Keypad_Status_Event), which
// the panel answers with the whole BUS_BSTAT.
bool IsStatesRequest(const SimFrame& frame);

struct SimulatorOptions {
    LogInAnswer logInAnswer = LogInAnswer::kAccept;
    uint32_t limitedAccessValue = 0x00010203;
    uint8_t otherNakCode = 9;
    ConfigMoment configMoment = ConfigMoment::kAfterRegistration;
    bool corruptConfigCrc = false;  // send the configuration with a wrong CRC
    bool sendStates = true;         // send BUS_BSTAT after the configuration
    // Acknowledge a stored configuration image with message 55 (PanelCommands); false: the
    // panel stores it and stays silent.
    bool acknowledgeConfiguration = true;
    // Answer a request for configuration mode with a grant or a refusal (PanelCommands);
    // false: the panel takes the request and never answers it.
    bool answerConfigurationRequests = true;
    // Arms as a panel does (PanelCommands): arming (stay-arming) for the area's exit delay of
    // the configuration, each step reported, then armed (stay); false: armed at once.
    bool exitDelay = false;
    // Paces what the panel sends to this line speed (ten bits a byte, as 8N1 takes); 0 sends
    // as fast as the pseudo-terminal goes.
    unsigned baud = 0;
    // Takes the library's bytes no faster than this line speed, so that its writes wait as on
    // a serial line; 0 reads them as fast as they come.
    unsigned receiveBaud = 0;
};

class PanelSimulator {
public:
    using Clock = std::chrono::steady_clock;
    // Called for every frame received, before the built-in behaviour; true = handled.
    using FrameHook = std::function<bool(PanelSimulator&, const SimFrame&)>;

    // Opens the pseudo-terminal and starts serving; throws std::runtime_error when it cannot.
    explicit PanelSimulator(SimulatorOptions options = {});
    ~PanelSimulator();
    PanelSimulator(const PanelSimulator&) = delete;
    PanelSimulator& operator=(const PanelSimulator&) = delete;

    // The slave side: the path to open as a serial port.
    const std::string& devicePath() const { return devicePath_; }
    PanelModel& model() { return model_; }
    // The line's faults: frames lost, bytes broken, silence (linefaults.h).
    LineFaults& faults() { return faults_; }
    SimulatorOptions options() const;
    void SetOptions(const SimulatorOptions& options);
    void SetFrameHook(FrameHook hook);
    // The hook in place, so that a new behaviour can chain to it.
    FrameHook frameHook() const {
        std::lock_guard<std::mutex> guard(stateLock_);
        return hook_;
    }

    // True between an accepted log-in and the library's log-out.
    bool LoggedIn() const {
        std::lock_guard<std::mutex> guard(stateLock_);
        return loggedIn_;
    }

    // Every frame received from the library, in order.
    std::vector<SimFrame> Received() const;
    void ClearReceived();
    // Waits until a received frame (one already there included) matches; the first match is
    // stored in found. False at the deadline.
    bool WaitForFrame(const std::function<bool(const SimFrame&)>& match,
                      std::chrono::milliseconds timeout, SimFrame* found = nullptr);
    // Bytes that arrived outside frames, and frames with a wrong sum.
    size_t DroppedBytes() const;

    // Sending to the library. False when the link is closed or the line stalls.
    bool Send(const std::vector<uint8_t>& bytes);
    bool SendFrame(const SimFrame& frame);
    bool SendWord(uint8_t structure, uint16_t offset, uint16_t count, uint32_t value);
    // The bytes in pieces of pieceSize with pause between them.
    bool SendSplit(const std::vector<uint8_t>& bytes, size_t pieceSize,
                   std::chrono::milliseconds pause);
    // The frame with its sum byte changed.
    bool SendWithBadSum(const SimFrame& frame);
    // The whole configuration (with its CRC, or a wrong one when the options say so).
    bool SendConfiguration();
    // The whole BUS_BSTAT.
    bool SendStates();

    // The device vanishes: the master side is closed, the library reads a hang-up.
    void Hangup();

    // Another line carries the panel's frames from now on (a new session: a partial frame is
    // dropped and the log-in is forgotten); what the panel sends goes over it.
    void AttachLine(PanelLine* line);
    // Back to the pseudo-terminal, when line is the one attached.
    void DetachLine(PanelLine* line);
    // Bytes the attached line received from the library.
    void ReceiveFromLine(const uint8_t* bytes, size_t size);

private:
    void Serve();
    bool ServeOnce();
    void Receive(const uint8_t* bytes, size_t size);
    // Sleeps until size bytes more have had their time on a line of baud.
    void PaceReceived(size_t size, unsigned baud);
    bool WriteOutLocked(const uint8_t* bytes, size_t size);
    void CloseMasterLocked();
    void OnFrame(const SimFrame& frame);
    void OnLogIn(const SimFrame& frame);
    bool WriteLocked(const uint8_t* bytes, size_t size);
    bool WritePacedLocked(const uint8_t* bytes, size_t size, unsigned baud);

    // Guards activeLine_ and is held across every send, so a line is never written after it
    // was detached. Taken before stateLock_ (attaching and detaching set the reader's deadline
    // under both), before writeLock_ and before a line's own locks; nothing takes it while
    // holding stateLock_.
    std::mutex lineLock_;
    PanelLine* activeLine_ = nullptr;

    PanelModel model_;
    LineFaults faults_;
    std::string devicePath_;
    int master_ = -1;
    int slave_ = -1;

    mutable std::mutex stateLock_;  // guards options_, hook_, received_, loggedIn_, reader_
    std::condition_variable frameArrived_;
    SimulatorOptions options_;
    FrameHook hook_;
    std::vector<SimFrame> received_;
    FrameReader reader_;
    bool loggedIn_ = false;

    // Guards writes to master_ and its closing, which only the serving thread does.
    std::mutex writeLock_;
    std::condition_variable closed_;
    bool stop_ = false;    // guarded by writeLock_
    bool hangup_ = false;  // guarded by writeLock_
    int wakePipe_[2] = {-1, -1};
    Clock::time_point receiveLineFree_;  // the serving thread's own
    std::thread server_;
};

}  // namespace panelsim
