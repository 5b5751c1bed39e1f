// ConnectToCP with arguments that cannot succeed: a password the panel cannot hold, and a port,
// address or link type no attempt can open, are refused at once; a port whose device is
// missing (it may be back in a moment), and a relay that does not answer, are still tried three
// times one second apart.

#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using panelsim::SimFrame;

constexpr const char* kPasswordRefused = "The remote access password is not valid!";
constexpr const char* kMac = "0011AABBCCDD";

TEST_F(LinkTest, PasswordsThePanelCannotHoldAreRefusedAtOnce) {
    panelsim::PanelSimulator& panel = StartPanel();
    const std::string refused[] = {
        "00000000",               // code 0, the log-out's
        "000000000",              // more than eight keys: only the last eight would count,
        "100000000",              // which pack to code 0
        "1234500000000",
        std::string(10000, '1'),  // or to 11111111
        "abcd",                   // letters that are no keys
        "bcde",                   // the letter keys in lower case
        "A123",                   // A is no key
        "12F4",                   // nor is F
        "12 4",
        "-1",
    };
    for (const std::string& password : refused) {
        SCOPED_TRACE(password.substr(0, 16));
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Connect(password.c_str()), 0);
        EXPECT_LT(Clock::now() - start, 100ms);
        std::string text;
        EXPECT_EQ(LastError(&text), 205);
        EXPECT_EQ(text, kPasswordRefused);
    }
    EXPECT_FALSE(panel.WaitForFrame([](const SimFrame&) { return true; }, 100ms))
        << "nothing was sent to the panel";
}

struct AcceptedPassword {
    const char* password;
    std::vector<uint8_t> code;  // the packed code in the log-in frame, lowest byte first
};

TEST_F(LinkTest, PasswordsOfCodeKeysLogInWithTheirPackedCode) {
    panelsim::PanelSimulator& panel = StartPanel();
    const AcceptedPassword accepted[] = {
        {"1234", {0x34, 0x12, 0xFF, 0xFF}},
        {"BCDE", {0xDE, 0xBC, 0xFF, 0xFF}},
        {"12345678", {0x78, 0x56, 0x34, 0x12}},
        {"90B1E2C3", {0xC3, 0xE2, 0xB1, 0x90}},
    };
    for (const AcceptedPassword& c : accepted) {
        SCOPED_TRACE(c.password);
        panel.ClearReceived();
        EXPECT_EQ(Connect(c.password), 1);
        EXPECT_EQ(LastError(), -1);
        SimFrame logIn;
        ASSERT_TRUE(panel.WaitForFrame([](const SimFrame& f) { return f.structure == 55; }, 1s,
                                       &logIn));
        std::vector<uint8_t> expected = c.code;
        expected.insert(expected.end(), {71, 0, 0, 0});
        EXPECT_EQ(logIn.data, expected);
        DisconnectCP();
    }
}

struct ArgumentCase {
    const char* name;
    int linkType;
    int port;
    const char* address;
    const char* mac;
    int error;
    std::string text;
};

// What a port number outside the serial port table gives as its cause: the table's size,
// which on this machine also counts the serial devices present.
std::string NoSuchPort() {
    int ports = 0;
    while (GetSerialPortPath(ports + 1, nullptr, 0) == 1)
        ++ports;
    if (ports == 0)
        return " (no such port: no serial port found)";
    return " (no such port: " + std::to_string(ports) +
           (ports == 1 ? " serial port found)" : " serial ports found)");
}

TEST_F(LinkTest, ArgumentsNoAttemptCanOpenEndTheAttemptsAtOnce) {
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-first:/dev/halvoranlink-second", 1);
    const std::string noSuchPort = NoSuchPort();
    const ArgumentCase cases[] = {
        {"serial port 0", LINK_SERIAL, 0, "", "", 198, "Cannot open serial port 0!" + noSuchPort},
        {"serial port -1", LINK_SERIAL, -1, "", "", 198,
         "Cannot open serial port -1!" + noSuchPort},
        {"serial port 99", LINK_SERIAL, 99, "", "", 198,
         "Cannot open serial port 99!" + noSuchPort},
        {"modem port 0", LINK_PSTN, 0, "5551234", "", 200,
         "Cannot connect via modem on serial port 0!" + noSuchPort},
        {"modem port -1", LINK_PSTN, -1, "5551234", "", 200,
         "Cannot connect via modem on serial port -1!" + noSuchPort},
        {"modem port 99", LINK_PSTN, 99, "5551234", "", 200,
         "Cannot connect via modem on serial port 99!" + noSuchPort},
        {"LAN port 0", LINK_LAN, 0, "127.0.0.1", kMac, 204, "IP Port undefined!"},
        {"LAN port -1", LINK_LAN, -1, "127.0.0.1", kMac, 204, "IP Port undefined!"},
        {"LAN port 70000", LINK_LAN, 70000, "127.0.0.1", kMac, 204, "IP Port undefined!"},
        {"MAC with a wrong digit", LINK_LAN, 4702, "127.0.0.1", "0011AABBCCDG", 202,
         "Invalid MAC address!"},
        {"empty MAC", LINK_LAN, 4702, "127.0.0.1", "", 202, "Invalid MAC address!"},
        {"empty host", LINK_LAN, 4702, "", kMac, 203, "Host name is invalid or empty"},
        // Any other link type is taken as the LAN, whose MAC check refuses these arguments.
        {"link type 3", 3, 1, "", "", 202, "Invalid MAC address!"},
        {"link type -1", -1, 1, "", "", 202, "Invalid MAC address!"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(ConnectToCP(c.linkType, c.port, c.address, "1234", c.mac), 0);
        EXPECT_LT(Clock::now() - start, 500ms);
        std::string text;
        EXPECT_EQ(LastError(&text), c.error);
        EXPECT_EQ(text, c.text);
    }
}

// A failure the next attempt may not repeat: the attempts go on, one second apart.
struct RetriedCase {
    const char* name;
    int linkType;
    int error;
    const char* text;
};

void PrintTo(const RetriedCase& c, std::ostream* out) { *out << c.name; }

class RetriedOpen : public LinkTest, public testing::WithParamInterface<RetriedCase> {};

TEST_P(RetriedOpen, IsTriedThreeTimes) {
    const RetriedCase& c = GetParam();
    setenv("HALVORANLINK_SERIAL_PORTS", "/dev/halvoranlink-no-such-port", 1);
    const UnusedLoopbackPort relayPort;
    const int port = c.linkType == LINK_LAN ? relayPort.port() : 1;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ConnectToCP(c.linkType, port, c.linkType == LINK_LAN ? "127.0.0.1" : "5551234",
                          "1234", kMac),
              0);
    const Clock::duration took = Clock::now() - start;
    EXPECT_GE(took, 1900ms) << "three attempts, one second apart";
    EXPECT_LT(took, 5s);
    std::string text;
    EXPECT_EQ(LastError(&text), c.error);
    if (c.text != nullptr) {
        EXPECT_EQ(text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, RetriedOpen,
                         testing::Values(RetriedCase{"serial_device_missing", LINK_SERIAL, 198,
                                                     "Cannot open serial port 1! "
                                                     "(/dev/halvoranlink-no-such-port: No such "
                                                     "file or directory)"},
                                         RetriedCase{"modem_device_missing", LINK_PSTN, 200,
                                                     "Cannot connect via modem on serial port "
                                                     "1! (/dev/halvoranlink-no-such-port: No "
                                                     "such file or directory)"},
                                         RetriedCase{"relay_not_listening", LINK_LAN, 202,
                                                     nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
