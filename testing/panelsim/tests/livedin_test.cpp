// The lived-in panel the program is tried with: its log covers every category, its names are
// set, its door moves.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "paneldata/cidevents.h"
#include "paneldata/fields.h"
#include "testing/panelsim/livedinpanel.h"

namespace {

using namespace std::chrono_literals;
namespace pd = paneldata;

// Checks the lived-in panel directly in the simulator's memory, without the link library. The
// first test takes a generated event log and checks its length, order and categories. The second
// sets up a panel whose door moves by itself, then polls the panel's model until the door's zone
// and its area's readiness agree.
TEST(LivedInPanel, LogHoldsEveryCategoryNewestLast) {
    const auto log = panelsim::LivedInEventLog(320, 2000000000);
    ASSERT_EQ(log.size(), 320u);
    std::set<int> categories;
    for (size_t i = 0; i < log.size(); ++i) {
        const pd::CidEvent* e = pd::FindCidEvent(log[i].code);
        // Stops here on an unknown code, since the entry is dereferenced next.
        ASSERT_NE(e, nullptr) << log[i].code;
        categories.insert(e->category);
        if (i > 0) {
            // Strictly later, so no two entries share a time.
            EXPECT_GT(log[i].time, log[i - 1].time);
        }
    }
    EXPECT_EQ(log.back().time, 2000000000u);
    // Comparing whole sets fails on a missing category and on an unexpected one.
    EXPECT_EQ(categories, (std::set<int>{1, 2, 4, 8, 16, 32}));
}

TEST(LivedInPanel, NamesCameraAndAMovingDoor) {
    // Declared first because the objects below are built on it, and so destroyed last.
    panelsim::PanelSimulator panel;
    panelsim::PanelCommands commands(panel);
    panelsim::PanelPictures pictures(panel);
    panelsim::LivedInPanel lived(panel, commands, pictures, 20ms);
    const std::vector<uint8_t> cfg = panel.model().Structure(pd::kCFG);
    EXPECT_STREQ(reinterpret_cast<const char*>(cfg.data() + pd::cfg::area_name), "House");
    EXPECT_STREQ(reinterpret_cast<const char*>(cfg.data() + pd::cfg::zone_name +
                                               16 * panelsim::kLivedInDoorZone),
                 "Back door");
    // Names take 16 bytes each and count from 1, so index 9 holds "Output 10".
    EXPECT_STREQ(reinterpret_cast<const char*>(cfg.data() + pd::cfg::output_name + 16 * 9),
                 "Output 10");
    const uint32_t door = 1u << panelsim::kLivedInDoorZone;
    // The door opens and shuts; its area is ready exactly while it is shut.
    auto doorIs = [&](bool open) {
        const uint32_t zones =
            panel.model().ReadU32(pd::kBUS_BSTAT, pd::bus_bstat::Display_Open_Zone);
        const uint32_t ready =
            panel.model().ReadU32(pd::kBUS_BSTAT, pd::bus_bstat::Area_is_Ready_to_Arm);
        // Open needs the zone's bit set and bit 0 of the ready areas clear; shut needs the
        // reverse.
        return ((zones & door) != 0) == open && ((ready & 1u) == 0) == open;
    };
    // Open, shut and open again shows that the door keeps moving.
    for (bool open : {true, false, true}) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!doorIs(open) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(doorIs(open)) << "open " << open;
    }
}

}  // namespace
