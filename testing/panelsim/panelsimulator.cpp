/*
 * A serving thread polls the pseudo-terminal and a wake-up pipe, passes what it reads through the
 * line faults and feeds it to the frame reader; a complete frame is acted on, then recorded, then
 * announced to whoever waits. In the other direction the send methods all end in Send, which
 * applies the faults and writes to the attached line or the pseudo-terminal. stop_ and hangup_ are
 * requests to the serving thread, set under writeLock_ and followed by a byte in the pipe.
 */
#include "testing/panelsim/panelsimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "testing/panelsim/writeall.h"

namespace panelsim {

namespace {

constexpr size_t kReceivePiece = 64;
constexpr auto kReceiveLineIdle = std::chrono::milliseconds(2);

// Raw mode keeps the terminal layer from echoing bytes, translating line ends or waiting for a
// whole line, which would break binary frames.
void MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
}

}  // namespace

// The slave side stays open here too, so that the library closing its port does not read as a
// hang-up on the master. The thread starts last, once its descriptors exist.
PanelSimulator::PanelSimulator(SimulatorOptions options) : options_(options) {
    char name[256] = "";
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error("panelsim: openpty failed");
    devicePath_ = name;
    MakeRaw(slave_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so that the serving thread's drain loop ends when the pipe is empty. On
    // failure both sides are closed by hand, because the destructor does not run when a
    // constructor throws.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(master_);
        ::close(slave_);
        throw std::runtime_error("panelsim: pipe failed");
    }
    server_ = std::thread(&PanelSimulator::Serve, this);
}

PanelSimulator::~PanelSimulator() {
    {
        std::lock_guard<std::mutex> guard(writeLock_);
        stop_ = true;
    }
    // Without this byte the thread could sleep in poll for up to a second. Closing waits for the
    // join, so the thread never polls a closed descriptor.
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
    server_.join();
    std::lock_guard<std::mutex> guard(writeLock_);
    CloseMasterLocked();
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

// The caller holds writeLock_. The -1 left behind makes later writes fail and lets Hangup return;
// a second call closes nothing.
void PanelSimulator::CloseMasterLocked() {
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = slave_ = -1;
    closed_.notify_all();
}

SimulatorOptions PanelSimulator::options() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return options_;
}

void PanelSimulator::SetOptions(const SimulatorOptions& options) {
    std::lock_guard<std::mutex> guard(stateLock_);
    options_ = options;
}

void PanelSimulator::SetFrameHook(FrameHook hook) {
    std::lock_guard<std::mutex> guard(stateLock_);
    hook_ = std::move(hook);
}

std::vector<SimFrame> PanelSimulator::Received() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return received_;
}

void PanelSimulator::ClearReceived() {
    std::lock_guard<std::mutex> guard(stateLock_);
    received_.clear();
}

size_t PanelSimulator::DroppedBytes() const {
    std::lock_guard<std::mutex> guard(stateLock_);
    return reader_.droppedBytes() + reader_.sumErrors();
}

// match runs with stateLock_ held, so it must not call methods that take that lock, such as
// Received or LoggedIn.
bool PanelSimulator::WaitForFrame(const std::function<bool(const SimFrame&)>& match,
                                  std::chrono::milliseconds timeout, SimFrame* found) {
    std::unique_lock<std::mutex> guard(stateLock_);
    size_t checked = 0;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (; checked < received_.size(); ++checked) {
            if (match(received_[checked])) {
                if (found != nullptr)
                    *found = received_[checked];
                return true;
            }
        }
        // A frame recorded just as the deadline passes still gets its look: checked is then behind
        // the size, and the scan runs once more.
        if (frameArrived_.wait_until(guard, deadline) == std::cv_status::timeout &&
            checked == received_.size())
            return false;
    }
}

bool PanelSimulator::WriteLocked(const uint8_t* bytes, size_t size) {
    return master_ >= 0 &&
           WriteAll(master_, reinterpret_cast<const char*>(bytes), size, Descriptor::kTerminal);
}

// With lineLock_ held: to the attached line, else to the pseudo-terminal.
bool PanelSimulator::WriteOutLocked(const uint8_t* bytes, size_t size) {
    if (activeLine_ != nullptr)
        return activeLine_->Write(bytes, size);
    std::lock_guard<std::mutex> guard(writeLock_);
    return WriteLocked(bytes, size);
}

bool PanelSimulator::WritePacedLocked(const uint8_t* bytes, size_t size, unsigned baud) {
    constexpr size_t kPiece = 64;
    const Clock::time_point start = Clock::now();
    for (size_t done = 0; done < size;) {
        const size_t piece = std::min(kPiece, size - done);
        if (!WriteOutLocked(bytes + done, piece))
            return false;
        done += piece;
        // Reckoned from start over all bytes so far, so slow writes do not add up. At 9600 baud,
        // 64 bytes are due after 64 * 10,000,000 / 9600 = 66,666 microseconds.
        std::this_thread::sleep_until(start + std::chrono::microseconds(done * 10'000'000 / baud));
    }
    return true;
}

bool PanelSimulator::Send(const std::vector<uint8_t>& bytes) {
    const unsigned baud = options().baud;
    std::lock_guard<std::mutex> line(lineLock_);
    // Passed through the faults under the line's lock, so that frames keep their order.
    const std::vector<uint8_t> passed = faults_.PassToLibrary(bytes.data(), bytes.size());
    // A send the faults swallowed whole still succeeds; false is kept for a line that is closed or
    // stalls.
    if (passed.empty())
        return true;
    if (baud > 0)
        return WritePacedLocked(passed.data(), passed.size(), baud);
    return WriteOutLocked(passed.data(), passed.size());
}

bool PanelSimulator::SendFrame(const SimFrame& frame) {
    return Send(EncodeFrame(frame));
}

bool PanelSimulator::SendWord(uint8_t structure, uint16_t offset, uint16_t count, uint32_t value) {
    return Send(EncodeWord(structure, offset, count, value));
}

bool PanelSimulator::SendSplit(const std::vector<uint8_t>& bytes, size_t pieceSize,
                               std::chrono::milliseconds pause) {
    // lineLock_ is free during the pause, so another thread's frame can land between two pieces.
    // pieceSize must be above 0 for start to advance; 10 bytes in pieces of 4 go as 4, 4 and 2.
    for (size_t start = 0; start < bytes.size(); start += pieceSize) {
        if (start > 0)
            std::this_thread::sleep_for(pause);
        const size_t end = std::min(bytes.size(), start + pieceSize);
        if (!Send({bytes.begin() + long(start), bytes.begin() + long(end)}))
            return false;
    }
    return true;
}

bool PanelSimulator::SendWithBadSum(const SimFrame& frame) {
    std::vector<uint8_t> bytes = EncodeFrame(frame);
    bytes.back() = uint8_t(bytes.back() + 1);
    return Send(bytes);
}

bool PanelSimulator::SendConfiguration() {
    std::vector<uint8_t> cfg = model_.ConfigurationWithCrc();
    // Changed before the frame is encoded, so the frame's own sum is right and only the
    // configuration's CRC fails.
    if (options().corruptConfigCrc)
        cfg[cfg.size() - 1] ^= 0x5A;
    return Send(EncodeFrame(0, 0, uint16_t(cfg.size()), cfg));
}

bool PanelSimulator::SendStates() {
    const std::vector<uint8_t> states = model_.Structure(2);
    return Send(EncodeFrame(2, 0, uint16_t(states.size()), states));
}

// The wait releases writeLock_, which the serving thread needs to do the closing. Must not be
// called on that thread, from a frame hook for instance, as it would wait for itself.
void PanelSimulator::Hangup() {
    std::unique_lock<std::mutex> guard(writeLock_);
    hangup_ = true;
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
    closed_.wait(guard, [this] { return master_ < 0; });
}

void PanelSimulator::Serve() {
    while (ServeOnce()) {
    }
}

// One turn: waits for bytes or a wake-up, handles what came; false when serving ends.
bool PanelSimulator::ServeOnce() {
    int fd;
    {
        std::lock_guard<std::mutex> guard(writeLock_);
        if (stop_)
            return false;
        if (hangup_) {
            CloseMasterLocked();
            hangup_ = false;
        }
        fd = master_;
    }
    pollfd p[2] = {{wakePipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(p, fd >= 0 ? 2 : 1, 1000);
    if (p[0].revents & POLLIN) {
        char drain[16];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    if (fd < 0 || !(p[1].revents & POLLIN))
        return true;
    uint8_t buffer[4096];
    const unsigned receiveBaud = options().receiveBaud;
    // A paced line is read in small pieces, so that the writer waits as the line drains.
    const size_t room = receiveBaud > 0 ? kReceivePiece : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, room);
    if (n > 0) {
        if (receiveBaud > 0)
            PaceReceived(size_t(n), receiveBaud);
        Receive(buffer, size_t(n));
    }
    return true;
}

void PanelSimulator::PaceReceived(size_t size, unsigned baud) {
    // Bytes that follow the last piece without a pause were on the line behind it: the
    // serving thread's own delays must not slow the line down.
    const Clock::time_point now = Clock::now();
    // After more than 2 ms of quiet the line starts afresh from now; otherwise the piece is added
    // to the old end, so a thread that woke 1 ms late sleeps about 1 ms less this time.
    if (now > receiveLineFree_ + kReceiveLineIdle)
        receiveLineFree_ = now;
    receiveLineFree_ += std::chrono::microseconds(size * 10'000'000 / baud);
    std::this_thread::sleep_until(receiveLineFree_);
}

// Runs on the serving thread for the pseudo-terminal and on the caller's for an attached line.
// stateLock_ is not held across OnFrame, since a hook may call methods that take it.
void PanelSimulator::Receive(const uint8_t* received, size_t size) {
    const std::vector<uint8_t> bytes = faults_.PassToPanel(received, size);
    const auto now = Clock::now();
    for (const uint8_t byte : bytes) {
        SimFrame frame;
        {
            std::lock_guard<std::mutex> guard(stateLock_);
            if (!reader_.Feed(byte, now))
                continue;
            frame = reader_.frame();
        }
        if (faults_.LosesToPanel(frame))
            continue;
        faults_.FlipBitsOf(frame);
        // Applied before it is recorded, so whoever sees a frame arrive also sees its effect.
        OnFrame(frame);
        {
            std::lock_guard<std::mutex> guard(stateLock_);
            received_.push_back(frame);
        }
        frameArrived_.notify_all();
    }
}

// The reader's deadline is set under lineLock_ as well, so that it is always the one of the
// line attached, whatever attaching and detaching cross each other.
void PanelSimulator::AttachLine(PanelLine* line) {
    std::lock_guard<std::mutex> lineGuard(lineLock_);
    activeLine_ = line;
    std::lock_guard<std::mutex> guard(stateLock_);
    reader_.Restart();
    reader_.SetInterByteDeadline(line->interByteDeadline());
    loggedIn_ = false;
}

void PanelSimulator::DetachLine(PanelLine* line) {
    std::lock_guard<std::mutex> lineGuard(lineLock_);
    // A line that detaches late, after another took its place, must not cut that one off.
    if (activeLine_ != line)
        return;
    activeLine_ = nullptr;
    std::lock_guard<std::mutex> guard(stateLock_);
    reader_.SetInterByteDeadline(kInterByteDeadline);
}

// The caller must not hold a lock its own Write takes: a hook's answer goes through Send and back
// into that Write on this same thread.
void PanelSimulator::ReceiveFromLine(const uint8_t* bytes, size_t size) {
    Receive(bytes, size);
}

}  // namespace panelsim
