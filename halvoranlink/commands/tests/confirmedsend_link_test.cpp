// The configuration image and the device lists over a line that breaks or loses them on their
// way to the panel, end to end against the simulated panel: what the panel did not take is sent
// again while the wait leaves room, a send the panel never took fails with its reason, and the
// library's copy stays the panel's.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/devicelistcases.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace commandtest {
namespace {

namespace cf = paneldata::cfg;
using Clock = std::chrono::steady_clock;

bool IsImage(const panelsim::SimFrame& f) {
    return f.structure == paneldata::kCFG && f.offset == 0 && f.count == paneldata::kCfgSize;
}

size_t ImagesReceived(const panelsim::PanelSimulator& panel) {
    size_t images = 0;
    for (const panelsim::SimFrame& f : panel.Received()) images += IsImage(f) ? 1 : 0;
    return images;
}

std::string ErrorText() {
    char text[256] = "";
    GetErrorString(text, sizeof text);
    return text;
}

void PutName(std::vector<uint8_t>& cfg, uint32_t offset, const char* name) {
    std::memset(cfg.data() + offset, 0, 16);
    std::memcpy(cfg.data() + offset, name, std::strlen(name));
}

constexpr uint32_t kZone5Name = cf::zone_name + 4 * 16;

class ConfirmedSendLink : public PanelLink {
protected:
    void SetUp() override {
        StartPanel();
        std::vector<uint8_t> cfg = panel_->model().Structure(paneldata::kCFG);
        PutName(cfg, kZone5Name, "Back door");
        panel_->model().SetStructure(paneldata::kCFG, cfg);
        ASSERT_EQ(Connect(), 1);
        panel_->ClearReceived();
    }
    // The library's configuration with zone 5 renamed.
    std::vector<uint8_t> RenamedImage() {
        std::vector<uint8_t> image(paneldata::kCfgSize);
        GetConfiguration(image.data(), unsigned(image.size()));
        PutName(image, kZone5Name, "Seed13-2000");
        return image;
    }
    std::vector<uint8_t> LibraryCopy() {
        std::vector<uint8_t> image(paneldata::kCfgSize);
        GetConfiguration(image.data(), unsigned(image.size()));
        return image;
    }
    std::string ZoneName(const std::vector<uint8_t>& cfg) {
        return reinterpret_cast<const char*>(cfg.data() + kZone5Name);
    }
};

// The line changes two bits of the image that cancel in the frame's sum, twice: the panel
// refuses both by their CRC and says nothing, and the third image is taken.
TEST_F(ConfirmedSendLink, AnImageThePanelRefusedIsSentAgainUntilTaken) {
    panel_->faults().FlipBitsToPanel(IsImage, 2);
    ASSERT_EQ(SetConfiguration(RenamedImage().data()), 1) << ErrorText();
    EXPECT_EQ(commands_->ConfigurationsRefused(), 2u);
    EXPECT_EQ(commands_->ConfigurationsStored(), 1u);
    EXPECT_EQ(ImagesReceived(*panel_), 3u);
    EXPECT_EQ(ZoneName(panel_->model().ConfigurationWithCrc()), "Seed13-2000");
    EXPECT_EQ(LibraryCopy(), panel_->model().ConfigurationWithCrc());
}

TEST_F(ConfirmedSendLink, AnImageLostWholeIsSentAgain) {
    panel_->faults().LoseToPanel(IsImage, 1);
    ASSERT_EQ(SetConfiguration(RenamedImage().data()), 1) << ErrorText();
    EXPECT_EQ(commands_->ConfigurationsStored(), 1u);
    EXPECT_EQ(ZoneName(panel_->model().ConfigurationWithCrc()), "Seed13-2000");
}

// Every image the line breaks so that only its CRC shows it: the panel keeps its own, the send
// fails once the wait is over, and the library's copy, which the event texts name the zones
// from, stays the panel's.
TEST_F(ConfirmedSendLink, AnImageThePanelNeverTookFailsAndTheLibraryKeepsThePanels) {
    const std::vector<uint8_t> panels = panel_->model().ConfigurationWithCrc();
    panel_->faults().FlipBitsToPanel(IsImage, 1000);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(SetConfiguration(RenamedImage().data()), 0);
    const Clock::duration took = Clock::now() - start;
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_CONFIG_NOT_CONFIRMED);
    EXPECT_EQ(ErrorText(), "Control panel did not confirm the configuration!");
    EXPECT_GE(took, std::chrono::milliseconds(9500)) << "the link's answer wait of 10 s";
    EXPECT_LT(took, std::chrono::milliseconds(12000));
    // Rounds of 0.6 s more than the image's 0.93 s line time, while the wait holds another.
    EXPECT_GE(ImagesReceived(*panel_), 2u);
    EXPECT_LE(ImagesReceived(*panel_), 6u);
    EXPECT_EQ(commands_->ConfigurationsStored(), 0u);
    EXPECT_EQ(panel_->model().ConfigurationWithCrc(), panels);
    EXPECT_EQ(ZoneName(LibraryCopy()), "Back door");
    EXPECT_EQ(LibraryCopy(), panels);

    recorder_.Clear();
    commands_->SendLiveEvent({1700000000, 1130, 1, 5});  // zone 5 alarm in area 1
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_NEW_EVENT, 1, 5s));
    const std::string text = recorder_.OfType(PANEL_EVENT_NEW_EVENT).front().text;
    EXPECT_NE(text.find("(Back door)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Seed13"), std::string::npos) << text;
}

class ListSendLink : public ConfirmedSendLink, public testing::WithParamInterface<ListCase> {
protected:
    std::vector<uint8_t> NewList() const {
        std::vector<uint8_t> list(GetParam().size);
        for (size_t i = 0; i < list.size(); ++i) list[i] = uint8_t(0x31 + i);
        return list;
    }
    std::vector<uint8_t> LibraryList() const {
        std::vector<uint8_t> list(GetParam().size);
        GetParam().get(list.data(), int(list.size()));
        return list;
    }
    std::vector<uint8_t> PanelList() const {
        const std::vector<uint8_t> stat = panel_->model().Structure(paneldata::kSTAT);
        return {stat.begin() + GetParam().offset,
                stat.begin() + GetParam().offset + long(GetParam().size)};
    }
    panelsim::FrameMatch IsList() const {
        const uint16_t offset = GetParam().offset;
        return [offset](const panelsim::SimFrame& f) {
            return f.structure == paneldata::kSTAT && f.offset == offset;
        };
    }
};

// The first write is lost on its way: without the panel's echo the list goes again.
TEST_P(ListSendLink, AListLostOnItsWayIsSentAgainAndTakenFromTheEcho) {
    const std::vector<uint8_t> list = NewList();
    panel_->faults().LoseToPanel(IsList(), 1);
    ASSERT_EQ(GetParam().set(list.data()), 1) << ErrorText();
    EXPECT_EQ(PanelList(), list);
    EXPECT_EQ(LibraryList(), list);
}

// A list the panel never gets: 0 with the list named, and the library's list is still the
// panel's.
TEST_P(ListSendLink, AListThePanelNeverGotGivesZeroAndTheLibraryKeepsThePanels) {
    const std::vector<uint8_t> before = PanelList();
    panel_->faults().LoseToPanel(IsList(), 1000);
    EXPECT_EQ(GetParam().set(NewList().data()), 0);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_LIST_NOT_CONFIRMED);
    EXPECT_EQ(ErrorText(), std::string("Control panel did not confirm the list of ") +
                               GetParam().errorName + "!");
    EXPECT_EQ(PanelList(), before);
    EXPECT_EQ(LibraryList(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, ListSendLink, testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A panel that keeps a list of its own and sends that back: the list was not taken, and the
// library holds what the panel holds.
TEST_F(ConfirmedSendLink, AListThePanelAnswersWithAnotherGivesZeroAndThePanelsList) {
    const std::vector<uint8_t> panels(48, 0x11);
    std::vector<uint8_t> stat = panel_->model().Structure(paneldata::kSTAT);
    std::copy(panels.begin(), panels.end(), stat.begin() + 2556);
    panel_->model().SetStructure(paneldata::kSTAT, stat);
    const panelsim::PanelSimulator::FrameHook commands = panel_->frameHook();
    panel_->SetFrameHook(
        [commands, panels](panelsim::PanelSimulator& panel, const panelsim::SimFrame& f) {
            if (f.structure == paneldata::kSTAT && f.offset == 2556) {
                panel.SendFrame({paneldata::kSTAT, 2556, 48, panels});
                return true;
            }
            return commands(panel, f);
        });
    const std::vector<uint8_t> list(48, 0x22);
    EXPECT_EQ(SetRadioOutputIDsList(list.data()), 0);
    EXPECT_EQ(GetErrorString(nullptr, 0), LINK_ERROR_LIST_DIFFERS);
    EXPECT_EQ(ErrorText(),
              "Control panel holds another list of radio outputs' IDs than the one sent!");
    std::vector<uint8_t> library(48);
    GetRadioOutputIDsList(library.data(), int(library.size()));
    EXPECT_EQ(library, panels);
}

}  // namespace
}  // namespace commandtest
