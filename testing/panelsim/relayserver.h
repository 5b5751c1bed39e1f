#pragma once
// The Pontrel relay's side of a LAN link, on loopback TCP, in front of a simulated panel: it
// greets with "TYPE?", asks "MAC?", answers the MAC as told ("OK", "FAIL", another port it
// may also serve, any text, or nothing), records what the library said, and after "OK"
// carries the panel's frames over the same connection until either side closes it.
//
//   panelsim::PanelSimulator panel;
//   panelsim::RelayServer relay(panel);                 // 127.0.0.1, a free port
//   ConnectToCP(LINK_LAN, relay.port(), "127.0.0.1", "1234", "0011AABBCCDD");
//   relay.Sessions()[0].mac == "0011AABBCCDD"
//
// One connection is served at a time, in the order they arrive.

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

enum class RelayAnswer {
    kOk,      // "OK": the connection carries the panel's frames
    kFail,    // "FAIL"
    kPort,    // the number of RelayReply::port
    kText,    // RelayReply::text as it stands
    kSilent,  // nothing
};

struct RelayReply {
    RelayAnswer answer = RelayAnswer::kOk;
    int port = 0;
    std::string text;
};

struct RelayOptions {
    std::string greeting = "TYPE?";
    std::string macPrompt = "MAC?";
    // Above 0: each prompt is sent in two pieces with this pause between them.
    std::chrono::milliseconds splitPause{0};
    // MACs (as the library sends them) that get the reply; any other gets "FAIL". Empty: all.
    std::vector<std::string> macs;
    RelayReply reply;
    // Replies for the next connections in turn, before reply is used.
    std::deque<RelayReply> script;
    // False: the relay never closes a connection the library closes (it holds it open).
    bool closeWhenLibraryCloses = true;
};

// What the relay saw of one connection.
struct RelaySession {
    int port = 0;       // the port the library connected to
    std::string type;   // its answer to the greeting
    std::string mac;    // what it sent as the MAC
    std::string reply;  // what the relay answered
};

class RelayServer : public PanelLine {
public:
    using Clock = std::chrono::steady_clock;

    // Listens on 127.0.0.1:port (0: a free port); throws std::runtime_error when it cannot.
    explicit RelayServer(PanelSimulator& panel, RelayOptions options = {}, int port = 0);
    ~RelayServer() override;
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // The first listening port.
    int port() const { return port_; }
    // Listens on another port (0: a free one), served the same way; returns its number.
    // Call it before the library connects.
    int AddPort(int port = 0);

    RelayOptions options() const;
    void SetOptions(const RelayOptions& options);
    std::vector<RelaySession> Sessions() const;
    // Connections accepted so far (a session is recorded once its dialogue ended).
    size_t Connections() const;
    // Waits until count sessions have been answered (or ended before an answer).
    bool WaitForSessions(size_t count, std::chrono::milliseconds timeout);
    // Waits until the connection that carries frames has been closed by either side.
    bool WaitForLinkClosed(std::chrono::milliseconds timeout);
    // Connections the library closed that the relay holds open.
    size_t HeldConnections() const;

    // Drops the connection that carries frames: the library reads a broken link.
    void DropLink();
    // Resets the connection that carries frames (a TCP reset, as a relay that crashed or a
    // firewall sends): the library reads a broken link with the reset as its cause.
    void ResetLink();

    bool Write(const uint8_t* bytes, size_t size) override;

private:
    void Serve();
    bool ServeOnce();
    void Accept(int listener);
    void Converse(int fd, int port);
    void SendPrompt(int fd, const std::string& text, std::chrono::milliseconds pause);
    std::string ReceiveUpTo(int fd, size_t count);
    RelayReply NextReply(const std::string& mac);
    void OnCarriedInput();
    void OnFinishingInput(int fd);
    // Drops the carried connection, or with reset resets it.
    void EndLink(bool reset);
    void EndConnection(int fd, bool libraryClosed);
    void Record(const RelaySession& session);
    bool Stopping() const;
    void Wake();

    PanelSimulator& panel_;
    int port_ = 0;
    int wakePipe_[2] = {-1, -1};

    mutable std::mutex stateLock_;  // guards the members below
    std::condition_variable changed_;
    std::vector<int> listeners_;
    RelayOptions options_;
    std::vector<RelaySession> sessions_;
    size_t connections_ = 0;
    std::vector<int> held_;  // connections the library closed, held open
    bool stop_ = false;
    bool linkOpen_ = false;

    // Refused connections waiting for the library to close them; the serving thread's alone.
    std::vector<int> finishing_;

    // Guards carried_ (the connection that carries frames) and dropped_. Taken after the
    // panel's line lock (Write is called under it), so never held while calling the panel.
    std::mutex carriedLock_;
    int carried_ = -1;
    bool dropped_ = false;
    std::thread server_;
};

}  // namespace panelsim
