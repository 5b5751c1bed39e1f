// A connect over a line that breaks or loses a frame: the log-in's answer, the configuration,
// a device list or the states asked for again as long as the connect's wait leaves room.

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "halvoranlink/tests/linkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace linktest {
namespace {

namespace pd = paneldata;
using panelsim::LineFaults;
using panelsim::SimFrame;
using panelsim::WireAck;
using panelsim::WireFrameOf;

bool IsLogIn(const SimFrame& f) {
    return f.structure == 55 && f.value() != 0;
}

struct PartCase {
    const char* name;
    std::function<void(LineFaults&)> fault;
    int result;
    int error;  // the last error after the connect
    // How often the panel was asked: log-ins for the answer's cases, else registrations.
    bool logIns;
    size_t asks;
};
void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.name;
}

const auto kConfiguration = WireFrameOf(pd::kCFG, 0);
const auto kStates = WireFrameOf(pd::kBUS_BSTAT, 0);

const PartCase kParts[] = {
    {"AnswerLostOnce", [](LineFaults& f) { f.LoseToLibrary(WireAck()); }, 1, -1, true, 2},
    {"AnswerLostTwice", [](LineFaults& f) { f.LoseToLibrary(WireAck(), 2); }, 1, -1, true, 3},
    {"AnswerLostThreeTimes", [](LineFaults& f) { f.LoseToLibrary(WireAck(), 3); }, 0, 206, true, 3},
    {"AnswerBrokenTwice", [](LineFaults& f) { f.BreakToLibrary(WireAck(), 2); }, 1, -1, true, 3},
    {"AnswerBrokenFiveTimes", [](LineFaults& f) { f.BreakToLibrary(WireAck(), 5); }, 1, -1, true,
     6},
    {"ConfigurationLostOnce", [](LineFaults& f) { f.LoseToLibrary(kConfiguration); }, 1, -1, false,
     2},
    {"ConfigurationLostTwice", [](LineFaults& f) { f.LoseToLibrary(kConfiguration, 2); }, 1, -1,
     false, 3},
    {"ConfigurationLostThreeTimes", [](LineFaults& f) { f.LoseToLibrary(kConfiguration, 3); }, 0,
     194, false, 3},
    {"ConfigurationBrokenOnce", [](LineFaults& f) { f.BreakToLibrary(kConfiguration); }, 1, -1,
     false, 2},
    {"ConfigurationBrokenTwice", [](LineFaults& f) { f.BreakToLibrary(kConfiguration, 2); }, 1, -1,
     false, 3},
    {"ConfigurationBrokenThreeTimes", [](LineFaults& f) { f.BreakToLibrary(kConfiguration, 3); }, 1,
     -1, false, 4},
    {"ConfigurationBrokenSevenTimes", [](LineFaults& f) { f.BreakToLibrary(kConfiguration, 7); }, 1,
     -1, false, 8},
    {"StatesLostOnce", [](LineFaults& f) { f.LoseToLibrary(kStates); }, 1, -1, false, 2},
    {"StatesBrokenTwice", [](LineFaults& f) { f.BreakToLibrary(kStates, 2); }, 1, -1, false, 3},
};

// How often the panel was asked: log-ins, else registrations.
size_t Asks(panelsim::PanelSimulator& panel, bool logIns) {
    size_t asks = 0;
    for (const SimFrame& f : panel.Received())
        asks += logIns ? IsLogIn(f) : panelsim::IsRegistration(f);
    return asks;
}

class ConnectParts : public LinkTest, public testing::WithParamInterface<PartCase> {};

TEST_P(ConnectParts, APartIsAskedForAgainWhileTheWaitLeavesRoom) {
    panelsim::PanelSimulator& panel = StartPanel();
    GetParam().fault(panel.faults());
    EXPECT_EQ(Connect(), GetParam().result);
    EXPECT_EQ(LastError(), GetParam().error);
    EXPECT_EQ(Asks(panel, GetParam().logIns), GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectParts, testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

// A configuration refused for its CRC is asked for again at once; refused again, it is the
// panel's own (a frame the line broke nearly always fails its sum before its CRC is checked)
// and ends the connect with 191.
struct RefusalCase {
    const char* name;
    int refusals;  // configurations sent with a wrong CRC before good ones
    int result;
    int error;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

const RefusalCase kRefusals[] = {
    {"RefusedOnce", 1, 1, -1},
    {"RefusedAlways", 1000, 0, 191},
};

class RefusedConfiguration : public LinkTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedConfiguration, IsAskedForAgainOnce) {
    panelsim::SimulatorOptions options;
    options.corruptConfigCrc = true;
    panelsim::PanelSimulator& panel = StartPanel(options);
    int registrations = 0;
    panel.SetFrameHook([&registrations](panelsim::PanelSimulator& p, const SimFrame& f) {
        if (panelsim::IsRegistration(f) && ++registrations > GetParam().refusals) {
            panelsim::SimulatorOptions good = p.options();
            good.corruptConfigCrc = false;
            p.SetOptions(good);
        }
        return false;
    });
    EXPECT_EQ(Connect(), GetParam().result);
    panel.SetFrameHook(nullptr);  // it counts in this scope
    EXPECT_EQ(LastError(), GetParam().error);
    EXPECT_EQ(Asks(panel, false), 2u);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedConfiguration, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that do not parse, arriving in pieces as the rest of a frame whose length byte broke
// would: one fault of the line, for which the round is asked for once more.
TEST_F(LinkTest, TheRestOfABrokenFrameIsOneFault) {
    panelsim::PanelSimulator& panel = StartPanel();
    bool first = true;
    panel.SetFrameHook([&first](panelsim::PanelSimulator& p, const SimFrame& f) {
        if (panelsim::IsRegistration(f) && first) {
            first = false;
            for (int i = 0; i < 4; ++i) {
                p.Send({0x11, 0x22, 0x33});
                std::this_thread::sleep_for(30ms);
            }
        }
        return false;
    });
    EXPECT_EQ(Connect(), 1);
    panel.SetFrameHook(nullptr);  // it counts in this scope
    EXPECT_EQ(Asks(panel, false), 2u);
}

// A device list broken on the way: the connect does not end before the list is right, for the
// program reads the lists as soon as it returns.
TEST_F(LinkTest, ADeviceListBrokenOnTheWayIsAskedForAgain) {
    namespace st = pd::stat;
    panelsim::PanelSimulator& panel = StartPanel();
    std::vector<uint8_t> keypads(st::KeypadIDsList_Size);
    for (size_t i = 0; i < keypads.size(); ++i) keypads[i] = uint8_t(i + 1);
    std::vector<uint8_t> stat = panel.model().Structure(pd::kSTAT);
    std::copy(keypads.begin(), keypads.end(), stat.begin() + st::KeypadIDsList);
    panel.model().SetStructure(pd::kSTAT, stat);
    panel.faults().BreakToLibrary(WireFrameOf(pd::kSTAT, st::KeypadIDsList));
    ASSERT_EQ(Connect(), 1);
    EXPECT_EQ(panel.faults().FramesBroken(), 1);
    std::vector<uint8_t> read(keypads.size());
    GetKeypadIDsList(read.data(), int(read.size()));
    EXPECT_EQ(read, keypads);
}

}  // namespace
}  // namespace linktest
