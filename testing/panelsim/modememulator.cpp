/*
 * Serves AT commands on the master side of a pseudo-terminal from one thread and, during a call,
 * carries bytes between it and the panel. ServeOnce reads a chunk and OnBytes routes it by
 * online_, to the command line being gathered or to the panel, whose own bytes come back through
 * Write. Other threads set flags under stateLock_ and wake the serving thread through wakePipe_.
 * stateLock_ is released before calls into the panel and writes to the terminal, as the panel
 * calls Write under its own line lock.
 */
#include "testing/panelsim/modememulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "testing/panelsim/writeall.h"

namespace panelsim {

namespace {

// While no one has the device open the master reads as hung up; it is looked at this often.
constexpr int kClosedPollMs = 20;
constexpr size_t kLineLimit = 256;
constexpr int kEscapePluses = 3;

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Begins(const std::string& text, const char* with) {
    return text.rfind(with, 0) == 0;
}

}  // namespace

ModemEmulator::ModemEmulator(PanelSimulator& panel, ModemOptions options)
    : panel_(panel), options_(std::move(options)) {
    int slave = -1;
    char name[256] = "";
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("modem: openpty failed");
    devicePath_ = name;
    termios settings{};
    if (tcgetattr(slave, &settings) == 0) {
        // Raw mode stops the terminal driver from echoing and from translating carriage returns,
        // which would spoil both the commands and the frames.
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
    }
    ::close(slave);  // the library opens it; its close then reads as a hang-up here
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // A constructor that throws gets no destructor call, so the master has to be closed by hand
    // here.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(master_);
        throw std::runtime_error("modem: pipe failed");
    }
    server_ = std::thread(&ModemEmulator::Serve, this);
}

ModemEmulator::~ModemEmulator() {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        stop_ = true;
    }
    // The result can be ignored: the pipe does not block, and if it is full a wake-up is already
    // waiting.
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
    server_.join();
    // Detached after the join, as the serving thread may attach the line until it ends, and before
    // writeLock_ is taken, to keep the lock order.
    panel_.DetachLine(this);
    std::lock_guard<std::mutex> guard(writeLock_);
    if (master_ >= 0)
        ::close(master_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

ModemOptions ModemEmulator::options() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return options_;
}

void ModemEmulator::SetOptions(const ModemOptions& options) {
    std::lock_guard<std::mutex> guard(stateLock_);
    options_ = options;
}

std::vector<std::string> ModemEmulator::Commands() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return commands_;
}

std::vector<std::string> ModemEmulator::Numbers() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return numbers_;
}

// Counts exact matches as typed, since the modem was made, so waiting for a second "ATH" needs
// count 2. False on timeout.
bool ModemEmulator::WaitForCommand(const std::string& command, std::chrono::milliseconds timeout,
                                   size_t count) {
    std::unique_lock<std::mutex> guard(stateLock_);
    return changed_.wait_for(guard, timeout, [&] {
        return size_t(std::count(commands_.begin(), commands_.end(), command)) >= count;
    });
}

bool ModemEmulator::InCall() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return inCall_;
}

void ModemEmulator::DropCarrier() {
    if (!InCall())
        return;
    // The call ends before the text goes out, so whatever the library sends on reading it is taken
    // as a command.
    EndCall();
    WriteRaw("\r\nNO CARRIER\r\n", 14);
}

// Returns once the master is closed. Call it from another thread than the serving one, which alone
// clears hangup_.
void ModemEmulator::Hangup() {
    std::unique_lock<std::mutex> guard(stateLock_);
    hangup_ = true;
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
    changed_.wait(guard, [this] { return !hangup_ || stop_; });
}

bool ModemEmulator::Write(const uint8_t* bytes, size_t size) {
    return WriteRaw(reinterpret_cast<const char*>(bytes), size);
}

// The lock keeps a frame from the panel and a modem answer from mixing, and the master from being
// closed in mid-write.
bool ModemEmulator::WriteRaw(const char* bytes, size_t size) {
    std::lock_guard<std::mutex> guard(writeLock_);
    if (master_ < 0)
        return false;
    return WriteAll(master_, bytes, size, Descriptor::kTerminal);
}

void ModemEmulator::Serve() {
    while (ServeOnce()) {
    }
}

// One turn: waits for bytes, a wake-up or the device's close, and handles what came.
bool ModemEmulator::ServeOnce() {
    bool hangup;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (stop_)
            return false;
        hangup = hangup_;
    }
    if (hangup)
        CloseDevice();
    pollfd p[2] = {{wakePipe_[0], POLLIN, 0}, {master_, POLLIN, 0}};
    ::poll(p, 2, 1000);
    if (p[0].revents & POLLIN) {
        char drain[16];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    uint8_t buffer[4096];
    // Bytes are taken before a hang-up is looked at, so what the library wrote just before closing
    // is still handled; the hang-up shows again next turn.
    const ssize_t n = (p[1].revents & POLLIN) ? ::read(master_, buffer, sizeof buffer) : 0;
    if (n > 0) {
        deviceOpen_ = true;
        OnBytes(buffer, size_t(n));
        return true;
    }
    if (p[1].revents & (POLLHUP | POLLERR)) {
        // deviceOpen_ is set by the first bytes read, so one close resets the modem once and not
        // on each turn while the device stays closed.
        if (deviceOpen_)
            Reset();  // the library closed the device: DTR dropped
        deviceOpen_ = false;
        // A hung-up master makes poll return at once. Waiting on the pipe alone keeps the loop
        // from spinning and still lets a wake-up through.
        pollfd wake{wakePipe_[0], POLLIN, 0};
        ::poll(&wake, 1, kClosedPollMs);
    }
    return true;
}

// The serving thread's: closes the master for good (poll then skips it).
void ModemEmulator::CloseDevice() {
    // Done before writeLock_ is taken, because detaching the line while holding it would reverse
    // the lock order.
    EndCall();
    {
        std::lock_guard<std::mutex> guard(writeLock_);
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        // Cleared only after the master is closed, as this is what Hangup() waits for.
        hangup_ = false;
    }
    changed_.notify_all();
}

void ModemEmulator::OnBytes(const uint8_t* bytes, size_t size) {
    bool online;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        online = online_;
    }
    if (online)
        OnOnlineBytes(bytes, size);
    else
        OnCommandBytes(bytes, size);
}

// A command may span reads: "ATE0\rATD" carries out ATE0 and keeps "ATD" in line_ for the next
// chunk.
void ModemEmulator::OnCommandBytes(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const char c = char(bytes[i]);
        if (c == '\n')
            continue;
        if (c != '\r') {
            // Characters past the limit are dropped, and the shortened line is still carried out
            // at its carriage return.
            if (line_.size() < kLineLimit)
                line_.push_back(c);
            continue;
        }
        std::string line;
        line.swap(line_);
        OnCommand(line);
        bool online;
        {
            std::lock_guard<std::mutex> guard(stateLock_);
            online = online_;
        }
        if (online) {
            // What follows the connecting command in the same chunk already belongs to the call.
            if (i + 1 < size)
                OnOnlineBytes(bytes + i + 1, size - i - 1);
            return;
        }
    }
}

// Only chunks made wholly of "+" count towards the escape, added up over reads: "+" then "++"
// makes three. A chunk with any other byte goes to the panel whole, pluses included.
void ModemEmulator::OnOnlineBytes(const uint8_t* bytes, size_t size) {
    if (std::all_of(bytes, bytes + size, [](uint8_t b) { return b == '+'; })) {
        pluses_ += int(size);
        if (pluses_ < kEscapePluses)
            return;
        pluses_ = 0;
        {
            std::lock_guard<std::mutex> guard(stateLock_);
            // inCall_ stays set, so InCall() still holds after an escape, until "ATH" or another
            // end of the call.
            online_ = false;
            commands_.push_back("+++");
        }
        changed_.notify_all();
        panel_.DetachLine(this);
        Reply("", "OK");
        return;
    }
    pluses_ = 0;
    panel_.ReceiveFromLine(bytes, size);
}

void ModemEmulator::OnCommand(const std::string& line) {
    if (line.empty())
        return;
    std::string echo;
    std::string answer;
    bool silent;
    bool online;
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        commands_.push_back(line);
        silent = options_.silent;
        // Built before Answer can change echo_, so "ATE0" is itself echoed: "ATE0\r", then
        // "\r\nOK\r\n".
        echo = echo_ ? line + "\r" : "";
        if (!silent)
            answer = Answer(line);
        online = online_;
    }
    changed_.notify_all();
    if (silent)
        return;
    // Commands are handled only while offline, so online here means this one connected. The line
    // is attached by the time the library reads "CONNECT".
    if (online)
        panel_.AttachLine(this);
    Reply(echo, answer);
}

// With stateLock_ held: carries out a command; its answer.
std::string ModemEmulator::Answer(const std::string& line) {
    // Commands match in either case, but errorCommands is compared with the line as typed, and
    // first, so a dial refused there is not recorded in numbers_.
    const std::string command = Upper(line);
    const std::vector<std::string>& errors = options_.errorCommands;
    if (std::find(errors.begin(), errors.end(), line) != errors.end())
        return "ERROR";
    if (command == "ATE0" || command == "ATE1") {
        echo_ = command == "ATE1";
        return "OK";
    }
    if (command == "ATH" || command == "ATH0") {
        // No detach is needed: in command mode the escape has already detached the line.
        inCall_ = online_ = ringing_ = false;
        return "OK";
    }
    if (Begins(command, "ATDT"))
        return Call(line.substr(4));
    if (command == "ATA") {
        if (!ringing_)
            return "NO CARRIER";
        ringing_ = false;
        inCall_ = online_ = true;
        return "CONNECT 9600";
    }
    return Begins(command, "AT") ? "OK" : "ERROR";
}

// With stateLock_ held.
std::string ModemEmulator::Call(const std::string& number) {
    numbers_.push_back(number);
    CallAnswer answer = options_.call;
    // Each call uses up one script entry: with a script of kBusy alone and call at kConnect, the
    // first dial is busy and the second connects.
    if (!options_.script.empty()) {
        answer = options_.script.front();
        options_.script.pop_front();
    }
    switch (answer) {
        case CallAnswer::kConnect:
            inCall_ = online_ = true;
            return "CONNECT 9600";
        case CallAnswer::kBusy:
            return "BUSY";
        case CallAnswer::kNoCarrier:
            return "NO CARRIER";
        case CallAnswer::kRing:
            ringing_ = true;
            return "RING";
        case CallAnswer::kSilent:
            break;
    }
    // An empty answer makes Reply send the echo alone, or nothing when echo is off.
    return {};
}

void ModemEmulator::EndCall() {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        inCall_ = online_ = ringing_ = false;
    }
    panel_.DetachLine(this);
}

void ModemEmulator::Reset() {
    // EndCall locks stateLock_ itself, so it has to come before the guard below.
    EndCall();
    std::lock_guard<std::mutex> guard(stateLock_);
    echo_ = true;
    line_.clear();
    pluses_ = 0;
}

// The echo and the answer in one write, as a modem's answer follows its echo at once.
void ModemEmulator::Reply(const std::string& echo, const std::string& answer) {
    std::string text = echo;
    if (!answer.empty())
        text += "\r\n" + answer + "\r\n";
    if (!text.empty())
        WriteRaw(text.data(), text.size());
}

}  // namespace panelsim
