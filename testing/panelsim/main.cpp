// panelsim: serves a simulated panel on a pseudo-terminal until it is killed.
// The first line on stdout is the device path to open as a serial port. The same panel can
// also be reached through a modem on a second pseudo-terminal and through a relay on
// loopback TCP; a line for each follows:
//   modem /dev/pts/N             (open it as a serial port, dial any number)
//   relay 127.0.0.1:PORT         (any MAC), or: relay port PORT is taken
// Its options are those of the usage below; --help prints it, --version the version.

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/modememulator.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/paneldevices.h"
#include "testing/panelsim/panelinfo.h"
#include "testing/panelsim/panelpictures.h"
#include "testing/panelsim/panelsimulator.h"
#include "testing/panelsim/panelupgrade.h"
#include "testing/panelsim/relayserver.h"

#include "orvanta_version.h"

namespace {

bool ParseAnswer(const std::string& text, panelsim::LogInAnswer& answer) {
    using panelsim::LogInAnswer;
    const struct {
        const char* name;
        LogInAnswer answer;
    } names[] = {{"accept", LogInAnswer::kAccept},
                 {"limited", LogInAnswer::kLimitedAccess},
                 {"programming", LogInAnswer::kProgrammingMode},
                 {"armed", LogInAnswer::kArmed},
                 {"silent", LogInAnswer::kSilent}};
    for (const auto& n : names)
        if (text == n.name) {
            answer = n.answer;
            return true;
        }
    return false;
}

constexpr const char* kUsage =
    "Usage: panelsim [OPTION]...\n"
    "Serves a simulated Halvoran control panel on a pseudo-terminal until it is killed.\n"
    "\n"
    "  --answer accept|limited|programming|armed|silent   its answer to the log-in\n"
    "  --bad-crc             a configuration with a wrong CRC\n"
    "  --title TEXT          the panel's name\n"
    "  --no-config-ack       store a written configuration without acknowledging it\n"
    "  --no-config-answer    take a request for configuration mode and never answer it\n"
    "  --no-info-answer      take the information requests (battery, modules, panel\n"
    "                        information) and never answer them\n"
    "  --baud N              pace what the panel sends to N baud\n"
    "  --receive-baud N      take what the library sends no faster than N baud\n"
    "  --camera ZONE         zone index 0 to 31 is a camera PIR with a picture (repeatable)\n"
    "  --lived-in            named areas, zones and outputs, a memory log, a camera, a door\n"
    "                        that opens and closes every few seconds\n"
    "  --modem               also a modem on a second pseudo-terminal (dial any number)\n"
    "  --relay PORT          also a relay on 127.0.0.1:PORT (0: a free port)\n"
    "  --device ID:TYPE      a wireless device in the air, ready to be learnt: its identifier\n"
    "                        and type character, e.g. 4242:1 a PIR (repeatable)\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "More in the manual page panelsim(1).\n";

// The options that take a value: without one they are a wrong use, not unknown.
constexpr const char* kValueOptions[] = {"--answer", "--baud",  "--receive-baud", "--camera",
                                         "--device", "--relay", "--title"};

bool TakesValue(const std::string& arg) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) !=
           std::end(kValueOptions);
}

int Usage() {
    std::cerr << kUsage;
    return 2;
}

// An argument that is no option of the simulator, or an option without its value: named, then
// the usage.
int Unknown(const std::string& arg) {
    if (TakesValue(arg))
        std::cerr << "panelsim: " << arg << " needs a value\n";
    else if (arg.size() > 1 && arg[0] == '-')
        std::cerr << "panelsim: unknown option " << arg << "\n";
    else
        std::cerr << "panelsim: " << arg << ": not an option (it takes options only)\n";
    return Usage();
}

// A value the option cannot take: named, with what the option takes. False, for the caller.
bool WrongValue(const std::string& option, const std::string& value, const char* why) {
    std::cerr << "panelsim: " << option << " " << value << ": " << why << "\n";
    Usage();
    return false;
}

// A whole number from low to high, written in decimal digits only.
bool ParseNumber(const std::string& text, unsigned long low, unsigned long high,
                 unsigned long& number) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    number = std::stoul(text);
    return number >= low && number <= high;
}

// What the command line asks for.
struct Arguments {
    panelsim::SimulatorOptions options;
    std::string title;
    std::vector<int> cameras;
    bool livedIn = false;
    bool modem = false;
    bool answerInformation = true;
    int relayPort = -1;
    std::vector<panelsim::DeviceInAir> devicesInAir;
};

// The type characters of the devices a panel learns: zones, then outputs.
constexpr std::string_view kDeviceTypes = "1245678<EW";

// --device ID:TYPE; false with the fault named.
bool TakeDevice(const std::string& value, Arguments& a) {
    const size_t colon = value.find(':');
    unsigned long id = 0;
    if (colon == std::string::npos || colon + 2 != value.size())
        return WrongValue("--device", value,
                          "not ID:TYPE, an identifier and one type character (e.g. 4242:1)");
    if (!ParseNumber(value.substr(0, colon), 1, 0xFFFFFE, id))
        return WrongValue("--device", value, "the identifier is not a number from 1 to 16777214");
    if (kDeviceTypes.find(value.back()) == std::string_view::npos)
        return WrongValue("--device", value,
                          "the type is not one of 1, 2, 4 to 8, < (zones), E, W (outputs)");
    a.devicesInAir.push_back({uint32_t(id), uint8_t(value.back())});
    return true;
}

// The value of an option that takes one; false with the fault named.
bool TakeValue(const std::string& option, const std::string& value, Arguments& a) {
    unsigned long number = 0;
    if (option == "--answer") {
        return ParseAnswer(value, a.options.logInAnswer) ||
               WrongValue(option, value, "not one of accept, limited, programming, armed, silent");
    }
    if (option == "--baud" || option == "--receive-baud") {
        if (!ParseNumber(value, 1, 999999999, number))
            return WrongValue(option, value, "not a speed from 1 to 999999999 baud");
        (option == "--baud" ? a.options.baud : a.options.receiveBaud) = unsigned(number);
        return true;
    }
    if (option == "--camera") {
        if (!ParseNumber(value, 0, 31, number))
            return WrongValue(option, value, "not a zone index from 0 to 31");
        a.cameras.push_back(int(number));
        return true;
    }
    if (option == "--relay") {
        if (!ParseNumber(value, 0, 65535, number))
            return WrongValue(option, value, "not a port from 0 to 65535 (0: a free port)");
        a.relayPort = int(number);
        return true;
    }
    if (option == "--device")
        return TakeDevice(value, a);
    a.title = value;
    return true;
}

// The command line into a; -1 when the simulator is to run, else the exit status.
int ParseArguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (TakesValue(arg) && i + 1 < argc) {
            if (!TakeValue(arg, argv[++i], a))
                return 2;
        } else if (arg == "--lived-in") {
            a.livedIn = true;
        } else if (arg == "--modem") {
            a.modem = true;
        } else if (arg == "--bad-crc") {
            a.options.corruptConfigCrc = true;
        } else if (arg == "--no-config-ack") {
            a.options.acknowledgeConfiguration = false;
        } else if (arg == "--no-config-answer") {
            a.options.answerConfigurationRequests = false;
        } else if (arg == "--no-info-answer") {
            a.answerInformation = false;
        } else if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "panelsim " ORVANTA_VERSION_STRING "\n";
            return 0;
        } else {
            return Unknown(arg);
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (const int status = ParseArguments(argc, argv, a); status >= 0)
        return status;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the serving thread inherits the mask

    panelsim::PanelSimulator panel(a.options);
    panelsim::PanelCommands commands(panel);  // commands, log requests, configuration writes
    panelsim::PanelPictures pictures(panel);  // camera picture requests
    for (int zone : a.cameras)
        pictures.SetLiveCamera(zone);
    panelsim::PanelInfo info(panel);          // information requests, in front of the commands
    info.SetAnswering(a.answerInformation);
    panelsim::PanelUpgrade upgrade(panel);    // firmware uploads, in front of the others
    panelsim::PanelDevices devices(panel);    // device learning and deleting
    if (a.livedIn)
        for (const panelsim::DeviceInAir& d : panelsim::kLivedInDevicesInAir)
            devices.AddDeviceInAir(d.id, d.type);
    for (const panelsim::DeviceInAir& d : a.devicesInAir) devices.AddDeviceInAir(d.id, d.type);
    std::unique_ptr<panelsim::LivedInPanel> lived;  // destroyed before the behaviours it feeds
    if (a.livedIn)
        lived = std::make_unique<panelsim::LivedInPanel>(panel, commands, pictures);
    if (!a.title.empty())
        panel.model().SetPanelTitle(a.title);
    std::printf("%s\n", panel.devicePath().c_str());
    std::unique_ptr<panelsim::ModemEmulator> modemLine;
    if (a.modem) {
        modemLine = std::make_unique<panelsim::ModemEmulator>(panel);
        std::printf("modem %s\n", modemLine->devicePath().c_str());
    }
    std::unique_ptr<panelsim::RelayServer> relay;
    if (a.relayPort >= 0) {
        try {
            relay = std::make_unique<panelsim::RelayServer>(panel, panelsim::RelayOptions{},
                                                            a.relayPort);
            std::printf("relay 127.0.0.1:%d\n", relay->port());
        } catch (const std::runtime_error&) {
            std::printf("relay port %d is taken\n", a.relayPort);
        }
    }
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    return 0;
}
