// The panel that scripts/run.sh starts, reached as the program reaches it: the simulator
// program started with the script's options, the link library's exports over its
// pseudo-terminal. It holds the factory configuration with the lived-in names, its codes
// open configuration mode, and its camera, like one given by --camera, sends a picture taken
// when it is asked for.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/pictures/tests/picturetestfolder.h"
#include "halvoranlink/tests/eventually.h"
#include "paneldata/crc.h"
#include "paneldata/defaults.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/picturedrawing.h"
#include "testing/panelsim/tests/jpegsegments.h"

namespace {

namespace cf = paneldata::cfg;

const std::vector<std::string> kRunScriptOptions = {"--lived-in", "--modem", "--relay", "0"};

// The simulator program for the life of the object, by default started as scripts/run.sh
// starts it (the relay on a free port); its first output line is the serial device.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& options = kRunScriptOptions) {
        std::vector<char*> argv = {const_cast<char*>(PANELSIM_PROGRAM)};
        for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            execv(PANELSIM_PROGRAM, argv.data());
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

std::atomic<int> g_configEnabled{0}, g_configRejected{0}, g_picturesDone{0};

int RecordEvent(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_CONFIG_ENABLED)
        ++g_configEnabled;
    if (type == PANEL_EVENT_CONFIG_REJECTED)
        ++g_configRejected;
    if (type == PANEL_EVENT_PICTURE_DONE)
        ++g_picturesDone;
    return 1;
}

bool Eventually(const std::atomic<int>& count) {
    return linktest::Eventually([&] { return count.load() != 0; });
}

// The fields the lived-in panel sets on top of the factory configuration.
const std::pair<uint32_t, uint32_t> kLivedInFields[] = {
    {cf::zone_name, 32 * 16},   {cf::area_name, 4 * 16},
    {cf::output_name, 16 * 16}, {cf::user_name, 32 * 16},
    {cf::Zone_is_Active, 4},    {cf::Zone_Assigned_to_Area, 16},
    {cf::panel_title, 16},      {cf::crc, 4},
};

bool IsLivedInField(uint32_t offset) {
    for (const auto& [first, size] : kLivedInFields)
        if (offset >= first && offset < first + size)
            return true;
    return false;
}

// The library on the simulator program's serial device, its events recorded.
class SimulatorLink {
public:
    explicit SimulatorLink(const SimulatorProcess& simulator) {
        setenv("HALVORANLINK_SERIAL_PORTS", simulator.devicePath().c_str(), 1);
        g_configEnabled = g_configRejected = g_picturesDone = 0;
        SetCallbackFunction(&RecordEvent);
    }
    ~SimulatorLink() {
        DisconnectCP();
        SetCallbackFunction(nullptr);
        unsetenv("HALVORANLINK_SERIAL_PORTS");
    }
    SimulatorLink(const SimulatorLink&) = delete;
    SimulatorLink& operator=(const SimulatorLink&) = delete;
};

class LivedInLink : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(simulator.devicePath().empty()); }
    SimulatorProcess simulator;
    SimulatorLink link{simulator};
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

struct ShotCase {
    const char* name;
    std::vector<std::string> options;
    int zone;           // index, 0 to 31
    const char* stamp;  // the name on the picture
};

// Prints as its name, so the case's test name is the same in every build.
void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraShot : public testing::TestWithParam<ShotCase> {};

// The camera's picture arrives whole: a picture of the camera's size, the yard stamped with the
// zone's name and the time the picture was asked for.
TEST_P(CameraShot, TheYardWithTheZonesNameAtTheTimeAsked) {
    const ShotCase& c = GetParam();
    SimulatorProcess simulator(c.options);
    ASSERT_FALSE(simulator.devicePath().empty());
    SimulatorLink link(simulator);
    ASSERT_EQ(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);
    ASSERT_TRUE(linktest::Eventually([&] {
        uint8_t records[160] = {};
        GetRadioZonesConfig(records, sizeof records);
        return records[5 * c.zone] == '7';
    }));
    picturetest::TestFolder folder;
    const std::time_t asked = std::time(nullptr);
    ASSERT_EQ(ReqPictsFromCamPIR(c.zone, folder.path().c_str(), "shot"), 1);
    ASSERT_TRUE(Eventually(g_picturesDone));
    const std::time_t stored = std::time(nullptr);
    const std::vector<uint8_t> picture = picturetest::ReadFileBytes(folder.path() + "shottemp.jpg");
    const panelsim::jpegtest::JpegLayout layout = panelsim::jpegtest::ReadJpegLayout(picture);
    ASSERT_TRUE(layout.wellFormed);
    EXPECT_EQ(layout.width, panelsim::kCameraPictureWidth);
    EXPECT_EQ(layout.height, panelsim::kCameraPictureHeight);
    bool stamped = false;
    for (std::time_t t = asked; t <= stored && !stamped; ++t)
        stamped = picture == panelsim::CameraPicture(c.stamp, panelsim::TimeOfDay(t));
    EXPECT_TRUE(stamped) << "no shot of " << c.stamp << " between " << panelsim::TimeOfDay(asked)
                         << " and " << panelsim::TimeOfDay(stored);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraShot,
                         testing::Values(ShotCase{"lived_in", kRunScriptOptions,
                                                  panelsim::kLivedInCameraZone, "Yard camera"},
                                         ShotCase{"camera_option", {"--camera", "2"}, 2, "Zone 3"}),
                         [](const testing::TestParamInfo<ShotCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
