// ConnectToCP with a password the panel cannot hold: refused at once.

#include <chrono>
#include <string>
#include <vector>

#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using panelsim::SimFrame;

constexpr const char* kPasswordRefused = "The remote access password is not valid!";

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

}  // namespace
}  // namespace linktest
