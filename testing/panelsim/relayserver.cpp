/*
 * Answers connections on one serving thread, which polls the listeners, the open connections and a
 * pipe that wakes it. Accept runs the whole dialogue in Converse; after "OK" the server becomes
 * the panel's line, so the connection's bytes go to the panel and the panel sends through Write.
 * Other threads only shut the carried socket down; the serving thread closes it, so a descriptor
 * it is polling is not reused under it. stateLock_ and carriedLock_ are never held together.
 */
#include "testing/panelsim/relayserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "testing/panelsim/loopbacksocket.h"

namespace panelsim {

namespace {

// How long the relay waits for each answer of the library.
constexpr auto kAnswerWait = std::chrono::milliseconds(5000);
// ReceiveUpTo stops at this many characters; whatever follows stays in the socket.
constexpr size_t kMacLength = 12;

// kSilent gives an empty string, so Converse has no bytes to send; kPort with port 4001 gives
// "4001".
std::string ReplyText(const RelayReply& reply) {
    switch (reply.answer) {
        case RelayAnswer::kOk:
            return "OK";
        case RelayAnswer::kFail:
            return "FAIL";
        case RelayAnswer::kPort:
            return std::to_string(reply.port);
        case RelayAnswer::kText:
            return reply.text;
        case RelayAnswer::kSilent:
            break;
    }
    return {};
}

}  // namespace

RelayServer::RelayServer(PanelSimulator& panel, RelayOptions options, int port)
    : panel_(panel), options_(std::move(options)) {
    const int listener = ListenOnLoopback(port, "relay");
    port_ = LocalPort(listener);
    listeners_.push_back(listener);
    // Non-blocking, so that draining the pipe ends when it is empty and Wake cannot hang on a full
    // one. The destructor does not run when a constructor throws, hence the close by hand.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listener);
        throw std::runtime_error("relay: pipe failed");
    }
    // Started last, because the thread uses the listeners and the pipe at once.
    server_ = std::thread(&RelayServer::Serve, this);
}

RelayServer::~RelayServer() {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        stop_ = true;
    }
    Wake();
    // Joined before anything is detached or closed: until it ends, the thread may still attach the
    // line or use these descriptors.
    server_.join();
    panel_.DetachLine(this);
    {
        std::lock_guard<std::mutex> guard(carriedLock_);
        if (carried_ >= 0)
            ::close(carried_);
        carried_ = -1;
    }
    std::lock_guard<std::mutex> guard(stateLock_);
    for (int fd : listeners_) ::close(fd);
    for (int fd : held_) ::close(fd);
    for (int fd : finishing_) ::close(fd);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

int RelayServer::AddPort(int port) {
    const int listener = ListenOnLoopback(port, "relay");
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        listeners_.push_back(listener);
    }
    // The poll list is built anew each turn; without the wake-up the new port could wait up to a
    // second to be noticed.
    Wake();
    return LocalPort(listener);
}

void RelayServer::Wake() {
    // A failed write to a full pipe does no harm: the bytes already in it wake the thread.
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
}

RelayOptions RelayServer::options() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return options_;
}

void RelayServer::SetOptions(const RelayOptions& options) {
    std::lock_guard<std::mutex> guard(stateLock_);
    options_ = options;
}

std::vector<RelaySession> RelayServer::Sessions() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return sessions_;
}

bool RelayServer::WaitForSessions(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(stateLock_);
    // count is the total since the start, so sessions recorded before the call count too.
    return changed_.wait_for(guard, timeout, [&] { return sessions_.size() >= count; });
}

bool RelayServer::WaitForLinkClosed(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(stateLock_);
    // True at once when no link was ever opened, so wait for the session first.
    return changed_.wait_for(guard, timeout, [&] { return !linkOpen_; });
}

size_t RelayServer::Connections() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return connections_;
}

size_t RelayServer::HeldConnections() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return held_.size();
}

void RelayServer::DropLink() {
    EndLink(false);
}

void RelayServer::ResetLink() {
    EndLink(true);
}

void RelayServer::EndLink(bool reset) {
    // Called before carriedLock_ is taken, since the panel's line lock comes first in the order.
    panel_.DetachLine(this);
    std::lock_guard<std::mutex> guard(carriedLock_);
    if (carried_ < 0)
        return;
    // Stops Write at once and tells EndConnection to close the socket even when the relay is set
    // to hold connections.
    dropped_ = true;
    if (!reset) {
        ::shutdown(carried_, SHUT_RDWR);  // the serving thread closes it
        return;
    }
    // Closed without lingering, the socket sends a reset in place of its end; the read side
    // shut wakes the serving thread, which closes it.
    const linger abort{1, 0};
    ::setsockopt(carried_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::shutdown(carried_, SHUT_RD);
}

bool RelayServer::Write(const uint8_t* bytes, size_t size) {
    // Held during the send, so the serving thread cannot take the socket away and close it halfway
    // through.
    std::lock_guard<std::mutex> guard(carriedLock_);
    return carried_ >= 0 && !dropped_ &&
           SendAll(carried_, reinterpret_cast<const char*>(bytes), size);
}

bool RelayServer::Stopping() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return stop_;
}

void RelayServer::Record(const RelaySession& session) {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        sessions_.push_back(session);
    }
    changed_.notify_all();
}

void RelayServer::Serve() {
    while (ServeOnce()) {
    }
}

// One turn: waits for a connection, bytes or a wake-up, handles what came.
bool RelayServer::ServeOnce() {
    // The order matters below: the wake pipe at 0, then the listeners, then the finishing
    // connections, and the carried one last.
    std::vector<pollfd> polled = {{wakePipe_[0], POLLIN, 0}};
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (stop_)
            return false;
        for (int fd : listeners_) polled.push_back({fd, POLLIN, 0});
    }
    const size_t firstFinishing = polled.size();
    // A copy, because OnFinishingInput erases from finishing_ while the loop below still matches
    // it to polled by index.
    const std::vector<int> finishing = finishing_;
    for (int fd : finishing) polled.push_back({fd, POLLIN, 0});
    int carried;
    {
        std::lock_guard<std::mutex> guard(carriedLock_);
        carried = carried_;
    }
    if (carried >= 0)
        polled.push_back({carried, POLLIN, 0});
    ::poll(polled.data(), polled.size(), 1000);
    if (polled[0].revents & POLLIN) {
        char drain[16];
        // Emptied completely, or the next poll would return at once.
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    // Any event counts, not just POLLIN: a hang-up or an error must also lead to the recv that
    // ends the link.
    if (carried >= 0 && polled.back().revents != 0)
        OnCarriedInput();
    for (size_t i = 0; i < finishing.size(); ++i)
        if (polled[firstFinishing + i].revents != 0)
            OnFinishingInput(finishing[i]);
    // Comes last, so a link that has just ended is cleaned up before a new connection is accepted.
    for (size_t i = 1; i < firstFinishing; ++i)
        if (polled[i].revents & POLLIN)
            Accept(polled[i].fd);
    return true;
}

void RelayServer::Accept(int listener) {
    // Non-blocking, so that ReceiveUpTo can keep to its deadline.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        ++connections_;
    }
    bool carrying;
    {
        std::lock_guard<std::mutex> guard(carriedLock_);
        carrying = carried_ >= 0;
    }
    // The old link ends before the new dialogue starts, even if the newcomer is then refused.
    if (carrying)
        EndConnection(-1, false);  // a new session replaces the old one
    Converse(fd, LocalPort(fd));
}

void RelayServer::SendPrompt(int fd, const std::string& text, std::chrono::milliseconds pause) {
    if (pause.count() <= 0 || text.size() < 2) {
        SendAll(fd, text.data(), text.size());
        return;
    }
    // "TYPE?" goes out as "TY", then "PE?".
    const size_t half = text.size() / 2;
    SendAll(fd, text.data(), half);
    std::this_thread::sleep_for(pause);
    SendAll(fd, text.data() + half, text.size() - half);
}

// May return fewer than count bytes, or none: it gives up at the deadline, when the library
// closes, on an error, or when the server stops.
std::string RelayServer::ReceiveUpTo(int fd, size_t count) {
    std::string text;
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    while (text.size() < count && Clock::now() < deadline && !Stopping()) {
        char block[64];
        // Never reads past count, so a MAC that arrives together with the type stays in the socket
        // for the next call.
        const ssize_t n = ::recv(fd, block, std::min(sizeof block, count - text.size()), 0);
        if (n > 0) {
            text.append(block, size_t(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
        pollfd p[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        ::poll(p, 2, 50);
    }
    return text;
}

RelayReply RelayServer::NextReply(const std::string& mac) {
    std::lock_guard<std::mutex> guard(stateLock_);
    RelayReply reply = options_.reply;
    if (!options_.script.empty()) {
        reply = options_.script.front();
        // Used up even when the MAC list then turns the reply into "FAIL".
        options_.script.pop_front();
    }
    const std::vector<std::string>& macs = options_.macs;
    if (!macs.empty() && std::find(macs.begin(), macs.end(), mac) == macs.end())
        reply = RelayReply{RelayAnswer::kFail, 0, {}};
    return reply;
}

void RelayServer::Converse(int fd, int port) {
    // One copy keeps the prompts the same through the dialogue; the reply is taken from the
    // options as they stand when the MAC has come.
    const RelayOptions o = options();
    RelaySession session;
    session.port = port;
    SendPrompt(fd, o.greeting, o.splitPause);
    session.type = ReceiveUpTo(fd, 1);
    if (!session.type.empty()) {
        SendPrompt(fd, o.macPrompt, o.splitPause);
        session.mac = ReceiveUpTo(fd, kMacLength);
    }
    // Without a MAC nothing is answered and no scripted reply is used up.
    const RelayReply reply =
        session.mac.empty() ? RelayReply{RelayAnswer::kSilent, 0, {}} : NextReply(session.mac);
    session.reply = ReplyText(reply);
    SendAll(fd, session.reply.data(), session.reply.size());
    if (reply.answer != RelayAnswer::kOk) {
        // Left open, so the library can read the answer and close the connection itself.
        finishing_.push_back(fd);
        Record(session);
        return;
    }
    panel_.AttachLine(this);
    {
        std::lock_guard<std::mutex> guard(carriedLock_);
        carried_ = fd;
        dropped_ = false;
    }
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        // Set before Record, so a test that has waited for the session finds the link open and can
        // wait for its end.
        linkOpen_ = true;
    }
    Record(session);
}

void RelayServer::OnCarriedInput() {
    int fd;
    {
        std::lock_guard<std::mutex> guard(carriedLock_);
        fd = carried_;
    }
    uint8_t buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        // Called with carriedLock_ released, as the panel may answer through Write, which takes
        // it.
        panel_.ReceiveFromLine(buffer, size_t(n));
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    EndConnection(-1, true);
}

void RelayServer::OnFinishingInput(int fd) {
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Whatever the library still sends after a refusal is read and thrown away.
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
        return;
    finishing_.erase(std::find(finishing_.begin(), finishing_.end(), fd));
    EndConnection(fd, true);
}

// Ends a connection (fd, or the carried one for -1): closed, or held open when the library
// closed it and the relay is told never to close.
void RelayServer::EndConnection(int fd, bool libraryClosed) {
    bool dropped = false;
    const bool carried = fd < 0;
    if (carried) {
        panel_.DetachLine(this);
        std::lock_guard<std::mutex> guard(carriedLock_);
        // Once the number is taken out under the lock, Write can no longer reach the socket, and
        // it can be closed below.
        fd = carried_;
        dropped = dropped_;
        carried_ = -1;
        dropped_ = false;
    }
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (libraryClosed && !dropped && !options_.closeWhenLibraryCloses)
            held_.push_back(fd);
        else
            ::close(fd);
        if (carried)
            linkOpen_ = false;
    }
    changed_.notify_all();
}

}  // namespace panelsim
