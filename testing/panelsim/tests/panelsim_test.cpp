// The simulator as a peer: its frame reader, its structures, its relay and modem lines, and
// the panelsim program's promise to print its device path on the first line.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "paneldata/crc.h"
#include "paneldata/structures.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelframe.h"
#include "testing/panelsim/panelmodel.h"
#include "testing/panelsim/panelsimulator.h"
#include "testing/panelsim/relayserver.h"

namespace panelsim {
namespace {

using namespace std::chrono_literals;

// The stream holds two stray bytes, then a spoiled frame, then a good one, so the reader has to
// find its place again twice before it yields a frame.
TEST(PanelFrame, ReaderTakesFramesAndDropsTheRest) {
    std::vector<uint8_t> stream = {'x', 'y'};
    const std::vector<uint8_t> good = EncodeWord(27, 0, kSetBits, 2);
    std::vector<uint8_t> bad = good;
    // One flipped bit in the last byte leaves the frame's length as it was, so only the sum can
    // give it away.
    bad.back() ^= 1;
    for (const std::vector<uint8_t>* part : {static_cast<const std::vector<uint8_t>*>(&bad), &good})
        stream.insert(stream.end(), part->begin(), part->end());
    FrameReader reader;
    std::vector<SimFrame> frames;
    for (uint8_t b : stream)
        if (reader.Feed(b))
            frames.push_back(reader.frame());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].structure, 27);
    EXPECT_EQ(frames[0].value(), 2u);
    // Only x and y count as dropped; the spoiled frame shows up once, as a sum error, and its
    // bytes are not added here.
    EXPECT_EQ(reader.droppedBytes(), 2u);
    EXPECT_EQ(reader.sumErrors(), 1u);
}

TEST(PanelModel, AppliesWritesWithinAStructureOnly) {
    PanelModel model;
    // The cases share one model and build on each other, so their order matters: setting 0x0F and
    // resetting 0x03 leaves 0x0C, then the two plain bytes 0x34, 0x12 are stored low byte first as
    // 0x1234. The refused writes after that must leave 0x1234 standing.
    const struct {
        SimFrame frame;
        bool applied;
        uint32_t after;
    } cases[] = {
        {{1, 400, kSetBits, {0x0F, 0, 0, 0}}, true, 0x0F},
        {{1, 400, kResetBits, {0x03, 0, 0, 0}}, true, 0x0C},
        {{1, 400, 2, {0x34, 0x12}}, true, 0x1234},
        {{1, 2910, 4, {1, 2, 3, 4}}, false, 0x1234},       // past the end of STAT
        {{1, 400, 4, {1, 2}}, false, 0x1234},              // fewer bytes than the count
        {{40, 0, kSetBits, {1, 0, 0, 0}}, false, 0x1234},  // no such structure
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.ApplyWrite(c.frame), c.applied)
            << c.frame.structure << "/" << c.frame.offset;
        EXPECT_EQ(model.ReadU32(1, 400), c.after);
    }
}

TEST(PanelModel, ConfigurationCarriesItsCrcAndTitle) {
    PanelModel model;
    model.SetPanelTitle("Shop front");
    const std::vector<uint8_t> cfg = model.ConfigurationWithCrc();
    // The title starts at 10656 and the CRC takes the last four bytes, from 10676, which leaves 20
    // bytes for the title. Reading it as a C string relies on a zero byte after the text.
    ASSERT_EQ(cfg.size(), 10680u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 10656)), "Shop front");
    std::vector<uint8_t> changed = cfg;
    changed[10] ^= 1;
    PanelModel other;
    other.SetStructure(0, changed);
    // The changed image still carries the old CRC when it is set, so a difference here means the
    // CRC was worked out anew. Only its low 16 bits are compared; the shift binds tighter than the
    // |, so bytes 0x34 and 0x12 would give 0x1234.
    EXPECT_NE(other.ConfigurationWithCrc()[10676] | other.ConfigurationWithCrc()[10677] << 8,
              cfg[10676] | cfg[10677] << 8)
        << "the CRC follows the content";
}

// A whole image is stored as it came, with its own CRC, only when that CRC is right; the
// panel's own changes keep the CRC right.
TEST(PanelModel, TakesAWholeImageOnlyWithItsRightCrc) {
    PanelModel model;
    const std::vector<uint8_t> before = model.ConfigurationWithCrc();
    std::vector<uint8_t> image = before;
    image[100] ^= 0x10;
    image[101] ^= 0x10;
    EXPECT_FALSE(model.ApplyWrite({0, 0, 10680, image})) << "the CRC no longer fits";
    // A refused image must leave no trace, not even in the bytes before the CRC.
    EXPECT_EQ(model.ConfigurationWithCrc(), before);
    // The CRC covers the 10676 bytes before it and not its own four, so it can be stored in place
    // after the change.
    paneldata::Store32(image.data() + 10676, paneldata::CalcCrc32(image.data(), 10676));
    EXPECT_TRUE(model.ApplyWrite({0, 0, 10680, image}));
    EXPECT_EQ(model.ConfigurationWithCrc(), image);

    // A direct write and a two-byte frame both change part of the structure without bringing a
    // CRC; the image read afterwards must fit its CRC all the same.
    model.WriteU32(0, 200, 0x12345678);
    EXPECT_TRUE(model.ApplyWrite({0, 300, 2, {1, 2}}));
    const std::vector<uint8_t> changed = model.ConfigurationWithCrc();
    EXPECT_EQ(paneldata::Load32(changed.data() + 10676), paneldata::CalcCrc32(changed.data(), 10676));
}

TEST(PanelSimulator, RecordsWhatArrivesOnItsDevice) {
    PanelSimulator panel;
    // O_NOCTTY keeps the simulator's terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(panel.devicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> frame = EncodeWord(1, 400, kSetBits, 0x10);
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), ssize_t(frame.size()));
    SimFrame got;
    // The simulator takes the bytes in its own time, so the test waits for the frame before it
    // looks at the model.
    EXPECT_TRUE(panel.WaitForFrame([](const SimFrame& f) { return f.structure == 1; }, 2s, &got));
    EXPECT_EQ(got.offset, 400);
    EXPECT_TRUE(panel.model().ReadU32(1, 400) & 0x10);
    ::close(fd);
}

// Reads what arrives on fd until it ends with tail or the time-out passes.
std::string ReadUntil(int fd, const std::string& tail, std::chrono::milliseconds timeout = 2s) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The size is checked first because the subtraction would wrap around while the text is
    // shorter than the tail. The tail must be the last thing the peer sends for now: if more bytes
    // come in the same read, the text no longer ends with it and reading goes on.
    while (text.size() < tail.size() ||
           text.compare(text.size() - tail.size(), tail.size(), tail)) {
        if (std::chrono::steady_clock::now() > deadline)
            break;
        pollfd p{fd, POLLIN, 0};
        // Short waits of 50 ms let the loop look at the deadline even when nothing arrives.
        if (::poll(&p, 1, 50) > 0) {
            char block[256];
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n <= 0)
                break;
            text.append(block, size_t(n));
        }
    }
    // After a time-out or a closed peer the caller gets what had come so far, so a failed
    // comparison shows it.
    return text;
}

// Gives a connected socket, which the caller closes, or -1.
int ConnectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(RelayServer, AsksTypeAndMacAndThenCarriesFrames) {
    PanelSimulator panel;
    RelayServer relay(panel);
    const int fd = ConnectLoopback(relay.port());
    ASSERT_GE(fd, 0);
    // The relay speaks first, and each answer goes out only after its question has come, without a
    // line end.
    EXPECT_EQ(ReadUntil(fd, "TYPE?"), "TYPE?");
    ASSERT_EQ(::write(fd, "1", 1), 1);
    EXPECT_EQ(ReadUntil(fd, "MAC?"), "MAC?");
    ASSERT_EQ(::write(fd, "0011AABBCCDD", 12), 12);
    EXPECT_EQ(ReadUntil(fd, "OK"), "OK");
    // This has to hold before Sessions()[0] is read, since the list may be empty until the session
    // is recorded.
    ASSERT_TRUE(relay.WaitForSessions(1, 2s));
    const RelaySession session = relay.Sessions()[0];
    EXPECT_EQ(session.type, "1");
    EXPECT_EQ(session.mac, "0011AABBCCDD");
    EXPECT_EQ(session.port, relay.port());
    // After OK the same connection carries panel frames, and they must reach the simulator behind
    // the relay.
    const std::vector<uint8_t> frame = EncodeWord(1, 400, kSetBits, 0x10);
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), ssize_t(frame.size()));
    EXPECT_TRUE(panel.WaitForFrame([](const SimFrame& f) { return f.structure == 1; }, 2s));
    ::close(fd);
    EXPECT_TRUE(relay.WaitForLinkClosed(2s));
}

// Raw mode turns off the terminal's own echo, line buffering and CR translation, so that the echo
// the tests see is the modem's and a lone CR arrives unchanged. A failed open is passed on as a
// negative descriptor.
int OpenRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    if (fd >= 0 && tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    return fd;
}

TEST(ModemEmulator, EchoesUntilEchoIsOffAndConnectsACall) {
    PanelSimulator panel;
    ModemEmulator modem(panel);
    const int fd = OpenRaw(modem.devicePath());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "AT\r", 3), 3);
    // The echo brings back the command with its CR and the answer opens with CR LF, hence the two
    // CRs in a row.
    EXPECT_EQ(ReadUntil(fd, "OK\r\n"), "AT\r\r\nOK\r\n");
    ASSERT_EQ(::write(fd, "ATE0\r", 5), 5);
    // ATE0 is itself still echoed; the silence begins with the next command, as the dialling below
    // shows.
    EXPECT_EQ(ReadUntil(fd, "OK\r\n"), "ATE0\r\r\nOK\r\n");
    ASSERT_EQ(::write(fd, "ATDT123\r", 8), 8);
    EXPECT_EQ(ReadUntil(fd, "9600\r\n"), "\r\nCONNECT 9600\r\n");
    EXPECT_TRUE(modem.InCall());
    const std::vector<uint8_t> frame = EncodeWord(1, 400, kSetBits, 0x10);
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), ssize_t(frame.size()));
    EXPECT_TRUE(panel.WaitForFrame([](const SimFrame& f) { return f.structure == 1; }, 2s));
    modem.DropCarrier();
    EXPECT_EQ(ReadUntil(fd, "CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    // The commands are kept without their CR, and the frame sent during the call is not among
    // them.
    EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"AT", "ATE0", "ATDT123"}));
    EXPECT_EQ(modem.Numbers(), std::vector<std::string>{"123"});
    ::close(fd);
}

TEST(ModemEmulator, ClosingTheDeviceEndsTheCallAndResetsTheModem) {
    PanelSimulator panel;
    ModemEmulator modem(panel);
    int fd = OpenRaw(modem.devicePath());
    // Both commands go in one write, so the modem has to part them at the CR.
    ASSERT_EQ(::write(fd, "ATE0\rATDT1\r", 11), 11);
    ASSERT_TRUE(modem.WaitForCommand("ATDT1", 2s));
    // Waits for the CONNECT line, so that the device is closed during a call and not before it.
    ReadUntil(fd, "9600\r\n");
    ::close(fd);
    // The modem notices the closing in its own time, so its state is polled for up to 2 s.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (modem.InCall() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(modem.InCall());
    fd = OpenRaw(modem.devicePath());
    ASSERT_EQ(::write(fd, "AT\r", 3), 3);
    // ATE0 was in force before the closing, so an echoed AT shows that the settings went back to
    // their start.
    EXPECT_EQ(ReadUntil(fd, "OK\r\n"), "AT\r\r\nOK\r\n") << "echo is on again";
    ::close(fd);
}

TEST(PanelsimProgram, PrintsItsDevicePathFirstAndServesUntilKilled) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        // Port 0 asks for a free port, which the program then reports on its relay line.
        execl(PANELSIM_PROGRAM, PANELSIM_PROGRAM, "--modem", "--relay", "0",
              static_cast<char*>(nullptr));
        // Reached only if execl failed; _exit ends the child without running the test program's
        // exit handlers or flushing its copied output buffers.
        _exit(127);
    }
    // With the parent's write end closed, fgets meets the end of the pipe if the program dies,
    // instead of waiting forever.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = "";
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    std::string path(line);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '\n');
    // The newline is not part of the path and would make the open fail.
    path.pop_back();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0) << path;
    EXPECT_TRUE(isatty(fd));
    ::close(fd);
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(std::string(line).rfind("modem /dev/", 0), 0u) << line;
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    const std::string relay(line);
    ASSERT_EQ(relay.rfind("relay 127.0.0.1:", 0), 0u) << relay;
    const int socket = ConnectLoopback(std::atoi(relay.c_str() + 16));
    EXPECT_GE(socket, 0);
    EXPECT_EQ(ReadUntil(socket, "TYPE?"), "TYPE?");
    ::close(socket);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGTERM must lead to an ordinary exit with status 0; a process killed by the signal itself
    // would fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fclose(f);
}

}  // namespace
}  // namespace panelsim
