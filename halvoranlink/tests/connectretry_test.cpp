// A connect over a line that breaks or loses a frame: the log-in's answer, the configuration,
// a device list or the states asked for again, up to three tries, within the connect's wait.

#include <algorithm>
#include <functional>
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
    {"ConfigurationBrokenThreeTimes", [](LineFaults& f) { f.BreakToLibrary(kConfiguration, 3); }, 0,
     194, false, 3},
    {"StatesLostOnce", [](LineFaults& f) { f.LoseToLibrary(kStates); }, 1, -1, false, 2},
    {"StatesBrokenTwice", [](LineFaults& f) { f.BreakToLibrary(kStates, 2); }, 1, -1, false, 3},
};

class ConnectParts : public LinkTest, public testing::WithParamInterface<PartCase> {};

TEST_P(ConnectParts, APartIsAskedForAgainUpToThreeTimes) {
    panelsim::PanelSimulator& panel = StartPanel();
    GetParam().fault(panel.faults());
    EXPECT_EQ(Connect(), GetParam().result);
    EXPECT_EQ(LastError(), GetParam().error);
    size_t asks = 0;
    for (const SimFrame& f : panel.Received())
        asks += GetParam().logIns ? IsLogIn(f) : panelsim::IsRegistration(f);
    EXPECT_EQ(asks, GetParam().asks);
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectParts, testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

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
