// One connection per process: a ConnectToCP while a link stands is refused at once and leaves
// that link as it was; after a lost link the next ConnectToCP connects as ever.

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "halvoranlink/tests/waitfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace linktest {
namespace {

// Two panels: the fixture's on serial port 1, a second one named otherwise on port 2.
class TwoPanels : public WaitLinkTest {
protected:
    void StartBoth(panelsim::SimulatorOptions first = {}) {
        StartFullPanel(first);
        panel_->model().SetPanelTitle("First");
        second_ = std::make_unique<panelsim::PanelSimulator>();
        second_->model().SetPanelTitle("Second");
        const std::string ports = panel_->devicePath() + ":" + second_->devicePath();
        setenv("HALVORANLINK_SERIAL_PORTS", ports.c_str(), 1);
    }
    void TearDown() override {
        WaitLinkTest::TearDown();
        second_.reset();
    }
    static int ConnectTo(int port) { return ConnectToCP(LINK_SERIAL, port, "", "1234", ""); }
    // The panel name in the configuration the library holds.
    std::string PanelTitle() const {
        const std::vector<uint8_t> image = Image();
        const char* title = reinterpret_cast<const char*>(image.data() + paneldata::cfg::panel_title);
        return std::string(title, strnlen(title, 16));
    }
    bool LostLinkReported() const {
        for (unsigned type : events_.Types())
            if (type == PANEL_EVENT_CONNECTION_LOST)
                return true;
        return false;
    }

    std::unique_ptr<panelsim::PanelSimulator> second_;
};

struct FirstLink {
    const char* name;
    panelsim::LogInAnswer answer;
    int result;
};
void PrintTo(const FirstLink& c, std::ostream* out) { *out << c.name; }

const FirstLink kFirstLinks[] = {
    {"Full", panelsim::LogInAnswer::kAccept, 1},
    {"LimitedAccess", panelsim::LogInAnswer::kLimitedAccess, 2},
};

class SecondConnect : public TwoPanels, public testing::WithParamInterface<FirstLink> {};

TEST_P(SecondConnect, IsRefusedAtOnceAndTheFirstLinkGoesOn) {
    panelsim::SimulatorOptions first;
    first.logInAnswer = GetParam().answer;
    StartBoth(first);
    ASSERT_EQ(ConnectTo(1), GetParam().result);
    const std::string title = PanelTitle();
    events_.Clear();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ConnectTo(2), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "refused at once";
    std::string text;
    EXPECT_EQ(LastError(&text), LINK_ERROR_ALREADY_CONNECTED);
    EXPECT_EQ(text, ErrorText(LINK_ERROR_ALREADY_CONNECTED));

    EXPECT_TRUE(second_->Received().empty()) << "the second panel was spoken to";
    EXPECT_FALSE(second_->LoggedIn());
    EXPECT_EQ(PanelTitle(), title);
    if (GetParam().result == 1) {
        // The first panel's frames still come in (a panel that grants limited access sends
        // none).
        EXPECT_TRUE(panel_->LoggedIn());
        ASSERT_TRUE(SendMarker());
        EXPECT_TRUE(events_.WaitFor(PANEL_EVENT_STATE_CHANGED, 5s));
    }
    EXPECT_FALSE(LostLinkReported());
    EXPECT_EQ(DisconnectCP(), 1);
    EXPECT_EQ(ConnectTo(2), 1) << "after the disconnect";
    EXPECT_EQ(PanelTitle(), "Second");
}

INSTANTIATE_TEST_SUITE_P(Links, SecondConnect, testing::ValuesIn(kFirstLinks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoPanels, AfterALostLinkTheNextConnectConnects) {
    StartBoth();
    ASSERT_EQ(ConnectTo(1), 1);
    EXPECT_EQ(PanelTitle(), "First");
    panel_->Hangup();
    ASSERT_TRUE(events_.WaitFor(PANEL_EVENT_CONNECTION_LOST, 5s));
    EXPECT_EQ(ConnectTo(2), 1);
    EXPECT_EQ(PanelTitle(), "Second");
    EXPECT_TRUE(second_->LoggedIn());
}

}  // namespace
}  // namespace linktest
