// The simulator as a peer: its frame reader, its structures, and the panelsim program's
// promise to print its device path on the first line.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/panelsim/panelframe.h"
#include "testing/panelsim/panelmodel.h"
#include "testing/panelsim/panelsimulator.h"

namespace panelsim {
namespace {

using namespace std::chrono_literals;

TEST(PanelFrame, ReaderTakesFramesAndDropsTheRest) {
    std::vector<uint8_t> stream = {'x', 'y'};
    const std::vector<uint8_t> good = EncodeWord(27, 0, kSetBits, 2);
    std::vector<uint8_t> bad = good;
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
    EXPECT_EQ(reader.droppedBytes(), 2u);
    EXPECT_EQ(reader.sumErrors(), 1u);
}

TEST(PanelModel, AppliesWritesWithinAStructureOnly) {
    PanelModel model;
    const struct {
        SimFrame frame;
        bool applied;
        uint32_t after;
    } cases[] = {
        {{1, 400, kSetBits, {0x0F, 0, 0, 0}}, true, 0x0F},
        {{1, 400, kResetBits, {0x03, 0, 0, 0}}, true, 0x0C},
        {{1, 400, 2, {0x34, 0x12}}, true, 0x1234},
        {{1, 2910, 4, {1, 2, 3, 4}}, false, 0x1234},    // past the end of STAT
        {{1, 400, 4, {1, 2}}, false, 0x1234},           // fewer bytes than the count
        {{40, 0, kSetBits, {1, 0, 0, 0}}, false, 0x1234},  // no such structure
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.ApplyWrite(c.frame), c.applied) << c.frame.structure << "/" << c.frame.offset;
        EXPECT_EQ(model.ReadU32(1, 400), c.after);
    }
}

TEST(PanelModel, ConfigurationCarriesItsCrcAndTitle) {
    PanelModel model;
    model.SetPanelTitle("Shop front");
    const std::vector<uint8_t> cfg = model.ConfigurationWithCrc();
    ASSERT_EQ(cfg.size(), 10680u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 10656)), "Shop front");
    std::vector<uint8_t> changed = cfg;
    changed[10] ^= 1;
    PanelModel other;
    other.SetStructure(0, changed);
    EXPECT_NE(other.ConfigurationWithCrc()[10676] | other.ConfigurationWithCrc()[10677] << 8,
              cfg[10676] | cfg[10677] << 8)
        << "the CRC follows the content";
}

TEST(PanelSimulator, RecordsWhatArrivesOnItsDevice) {
    PanelSimulator panel;
    const int fd = ::open(panel.devicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> frame = EncodeWord(1, 400, kSetBits, 0x10);
    ASSERT_EQ(::write(fd, frame.data(), frame.size()), ssize_t(frame.size()));
    SimFrame got;
    EXPECT_TRUE(panel.WaitForFrame([](const SimFrame& f) { return f.structure == 1; }, 2s, &got));
    EXPECT_EQ(got.offset, 400);
    EXPECT_TRUE(panel.model().ReadU32(1, 400) & 0x10);
    ::close(fd);
}

TEST(PanelsimProgram, PrintsItsDevicePathFirstAndServesUntilKilled) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        execl(PANELSIM_PROGRAM, PANELSIM_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = "";
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    std::string path(line);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '\n');
    path.pop_back();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0) << path;
    EXPECT_TRUE(isatty(fd));
    ::close(fd);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fclose(f);
}

}  // namespace
}  // namespace panelsim
