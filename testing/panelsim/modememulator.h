#pragma once
// A Hayes modem in front of a simulated panel, on a second pseudo-terminal: the library
// opens its slave side as a serial port and talks AT commands to it. It echoes until "ATE0",
// answers "AT", "AT+MS=...", "ATH" and "ATA", and answers "ATDT<number>" with a call that
// connects (then it carries the panel's frames), is busy, finds no carrier, rings, or stays
// silent. Three lone "+" escape back to command mode; DropCarrier() ends a call with
// "NO CARRIER"; Hangup() makes the device vanish. It records every command and every number
// dialled.
//
//   panelsim::PanelSimulator panel;
//   panelsim::ModemEmulator modem(panel);
//   setenv("HALVORANLINK_SERIAL_PORTS", modem.devicePath().c_str(), 1);
//   ConnectToCP(LINK_PSTN, 1, "5551234", "1234", "");
//
// Closing the device (the library's close drops DTR) ends a call and resets the modem.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/panelsim/panelline.h"
#include "testing/panelsim/panelsimulator.h"

namespace panelsim {

enum class CallAnswer {
    kConnect,    // "CONNECT 9600", then the call carries frames
    kBusy,       // "BUSY"
    kNoCarrier,  // "NO CARRIER"
    kRing,       // "RING"; "ATA" then connects
    kSilent,     // nothing
};

struct ModemOptions {
    CallAnswer call = CallAnswer::kConnect;
    // Answers for the next calls in turn, before call is used.
    std::deque<CallAnswer> script;
    // Commands (as typed, without the carriage return) answered "ERROR".
    std::vector<std::string> errorCommands;
    // No modem on the line: nothing is ever answered.
    bool silent = false;
};

class ModemEmulator : public PanelLine {
public:
    // Opens the pseudo-terminal and starts serving; throws std::runtime_error when it cannot.
    explicit ModemEmulator(PanelSimulator& panel, ModemOptions options = {});
    ~ModemEmulator() override;
    ModemEmulator(const ModemEmulator&) = delete;
    ModemEmulator& operator=(const ModemEmulator&) = delete;

    // The slave side: the path to open as a serial port.
    const std::string& devicePath() const { return devicePath_; }
    ModemOptions options() const;
    void SetOptions(const ModemOptions& options);

    // Every command line received in command mode, in order; an escape shows as "+++".
    std::vector<std::string> Commands() const;
    // The numbers of every "ATDT".
    std::vector<std::string> Numbers() const;
    // Waits until command has been received (count times).
    bool WaitForCommand(const std::string& command, std::chrono::milliseconds timeout,
                        size_t count = 1);
    bool InCall() const;
    // Ends the call as a lost carrier does: "NO CARRIER" and back to command mode.
    void DropCarrier();
    // The device vanishes (the modem unplugged, or its program ended): the master side is
    // closed, the library reads a hang-up, and nothing is answered any more.
    void Hangup();

    bool Write(const uint8_t* bytes, size_t size) override;
    std::chrono::milliseconds interByteDeadline() const override { return kModemInterByteDeadline; }

private:
    void Serve();
    bool ServeOnce();
    void OnBytes(const uint8_t* bytes, size_t size);
    void OnCommandBytes(const uint8_t* bytes, size_t size);
    void OnOnlineBytes(const uint8_t* bytes, size_t size);
    void OnCommand(const std::string& line);
    std::string Answer(const std::string& command);
    std::string Call(const std::string& number);
    void GoOnline();
    void EndCall();
    void CloseDevice();
    void Reset();
    void Reply(const std::string& echo, const std::string& answer);
    bool WriteRaw(const char* bytes, size_t size);

    PanelSimulator& panel_;
    std::string devicePath_;
    int master_ = -1;  // -1 once the device vanished; changed by the serving thread alone
    int wakePipe_[2] = {-1, -1};

    mutable std::mutex stateLock_;  // guards the members below
    std::condition_variable changed_;
    ModemOptions options_;
    std::vector<std::string> commands_;
    std::vector<std::string> numbers_;
    bool echo_ = true;
    bool online_ = false;   // bytes are the call's data
    bool inCall_ = false;   // a call stands (online, or escaped to command mode)
    bool ringing_ = false;  // "RING" was sent; "ATA" connects
    bool stop_ = false;
    bool hangup_ = false;  // Hangup() asks the serving thread to close the master

    // The serving thread's alone.
    std::string line_;
    int pluses_ = 0;
    bool deviceOpen_ = false;

    // Guards writes to master_. Taken after the panel's line lock (Write is called under it).
    std::mutex writeLock_;
    std::thread server_;
};

}  // namespace panelsim
