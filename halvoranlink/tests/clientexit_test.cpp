// A client that ends while connected, without DisconnectCP: the library's unload logs out,
// stops its threads and lets the process end cleanly (under the sanitizers too, whose reports
// make the client's exit status non-zero).

#include <sys/wait.h>

#include <ostream>
#include <string>

#include "halvoranlink/tests/clientprocess.h"
#include "halvoranlink/tests/linkfixture.h"

namespace linktest {
namespace {

struct ClientExitCase {
    const char* name;
    const char* mode;  // what the client does once connected (exitclient.cpp)
    bool hangUp;       // the panel hangs up once the client is connected
};

const ClientExitCase kCases[] = {
    {"ReturnsFromMain", "return", false},
    {"CallsExit", "exit", false},
    {"UnloadsTheLibrary", "unload", false},
    {"ReturnsAfterTheLinkWasLost", "lost", true},
};

void PrintTo(const ClientExitCase& c, std::ostream* os) {
    *os << c.name;
}

bool IsLogOut(const panelsim::SimFrame& f) {
    return f.structure == 55 && f.value() == 0;
}

class ClientExit : public LinkTest, public ::testing::WithParamInterface<ClientExitCase> {};

TEST_P(ClientExit, LibraryDisconnectsAndTheProcessEndsCleanly) {
    const ClientExitCase& c = GetParam();
    StartPanel();
    ClientProcess client(c.mode);
    ASSERT_TRUE(client.started());
    ASSERT_TRUE(client.WaitForLine("connected", 20s));
    if (c.hangUp)
        panel_->Hangup();
    const int status = client.WaitForExit(30s);
    ASSERT_NE(status, -1) << "the client did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (!c.hangUp) {
        EXPECT_TRUE(panel_->WaitForFrame(IsLogOut, 2s)) << "the unload logged out";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientExit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
