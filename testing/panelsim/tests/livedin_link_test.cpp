// The panel that scripts/run.sh starts, reached as the program reaches it: the simulator
// program started with the script's options, the link library's exports over its
// pseudo-terminal. It holds the factory configuration with the lived-in names, and its codes
// open configuration mode.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "paneldata/crc.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelcommands.h"

namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;

// The simulator program for the life of the object, started as scripts/run.sh starts it
// (the relay on a free port); its first output line is the serial device.
class SimulatorProcess {
public:
    SimulatorProcess() {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            execl(PANELSIM_PROGRAM, PANELSIM_PROGRAM, "--lived-in", "--modem", "--relay", "0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
        char line[256] = "";
        if (pid_ > 0 && output_ && fgets(line, sizeof line, output_)) {
            devicePath_ = line;
            if (!devicePath_.empty() && devicePath_.back() == '\n')
                devicePath_.pop_back();
        }
    }
    ~SimulatorProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            fclose(output_);
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    const std::string& devicePath() const { return devicePath_; }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    std::string devicePath_;
};

std::atomic<int> g_configEnabled{0}, g_configRejected{0};

int RecordEvent(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_CONFIG_ENABLED)
        ++g_configEnabled;
    if (type == PANEL_EVENT_CONFIG_REJECTED)
        ++g_configRejected;
    return 1;
}

bool Eventually(const std::atomic<int>& count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (count.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return count.load() != 0;
}

// The fields the lived-in panel sets on top of the factory configuration.
const std::pair<uint32_t, uint32_t> kLivedInFields[] = {
    {cf::zone_name, 32 * 16}, {cf::area_name, 4 * 16},        {cf::output_name, 16 * 16},
    {cf::user_name, 32 * 16}, {cf::Zone_is_Active, 4},         {cf::Zone_Assigned_to_Area, 16},
    {cf::panel_title, 16},    {cf::crc, 4},
};

bool IsLivedInField(uint32_t offset) {
    for (const auto& [first, size] : kLivedInFields)
        if (offset >= first && offset < first + size)
            return true;
    return false;
}

class LivedInLink : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(simulator.devicePath().empty());
        setenv("HALVORANLINK_SERIAL_PORTS", simulator.devicePath().c_str(), 1);
        g_configEnabled = g_configRejected = 0;
        SetCallbackFunction(&RecordEvent);
    }
    void TearDown() override {
        DisconnectCP();
        SetCallbackFunction(nullptr);
        unsetenv("HALVORANLINK_SERIAL_PORTS");
    }
    SimulatorProcess simulator;
};

TEST_F(LivedInLink, TheFactoryConfigurationWithTheLivedInNames) {
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    std::vector<uint8_t> image(paneldata::kCfgSize);
    ASSERT_NE(GetConfiguration(image.data(), unsigned(image.size())), 0u);
    paneldata::ResetConfigToDefaults();
    const uint8_t* factory = paneldata::DefaultCfgImage;
    size_t differing = 0;
    for (uint32_t at = 0; at < paneldata::kCfgSize; ++at)
        if (!IsLivedInField(at) && image[at] != factory[at] && differing++ < 5)
            ADD_FAILURE() << "byte " << at << " is " << int(image[at]) << ", factory "
                          << int(factory[at]);
    EXPECT_EQ(differing, 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + cf::zone_name +
                                               16 * panelsim::kLivedInDoorZone),
                 "Back door");
    EXPECT_EQ(paneldata::Load32(image.data() + cf::installer_code),
              panelsim::PackPanelCode(panelsim::kLivedInInstallerCode));
    EXPECT_EQ(paneldata::Load32(image.data() + cf::user_code),
              panelsim::PackPanelCode(panelsim::kLivedInUserCode));
    EXPECT_EQ(paneldata::Load32(image.data() + cf::crc),
              paneldata::CalcCrc32(image.data(), paneldata::kCfgCrcCoveredBytes));
}

TEST_F(LivedInLink, ItsCodesOpenConfigurationMode) {
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    ASSERT_EQ(EnterConfigMode(panelsim::kLivedInInstallerCode, panelsim::kLivedInUserCode), 1);
    ASSERT_TRUE(Eventually(g_configEnabled));
    EXPECT_EQ(g_configRejected.load(), 0);
    ExitConfigMode();
}

}  // namespace
