// The memory log asked for in a language outside the panel's tables, end to end: it is taken
// as English, so the log still comes, in English. (The texts read alike in every language;
// the Hebrew lines set a named area apart by their mirrored brackets.)

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"

namespace commandtest {
namespace {

constexpr uint32_t kBaseTime = 1710000000;

class MemoryLogLanguage : public PanelLink, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        StartPanel();
        panelsim::PanelModel& m = panel_->model();
        std::vector<uint8_t> cfg = m.Structure(0);
        std::memcpy(cfg.data() + paneldata::cfg::area_name, "Office", 7);
        m.SetStructure(0, cfg);
        commands_->SetEventLog({{kBaseTime, 3401, 1, 5}, {kBaseTime + 60, 1130, 2, 3},
                                {kBaseTime + 120, 1401, 1, 2}},
                               2);
        ASSERT_EQ(Connect(), 1);
    }
    void TearDown() override {
        PanelLink::TearDown();
        GetMemoryLog(0);  // the event-text language back to English for the next test
    }
    // The lines of the log asked for in language.
    std::vector<std::string> LogIn(int language) {
        recorder_.Clear();
        GetMemoryLog(language);
        EXPECT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, 3, 5s)) << language;
        std::vector<std::string> lines;
        for (const ReportedEvent& e : recorder_.OfType(PANEL_EVENT_LOG_RECORD))
            lines.push_back(e.text);
        return lines;
    }
};

TEST_P(MemoryLogLanguage, OutsideTheTablesIsTakenAsEnglish) {
    const std::vector<std::string> english = LogIn(paneldata::kLangEnglish);
    ASSERT_EQ(english.size(), 3u);
    ASSERT_NE(english.back().find("Area 1 (Office)"), std::string::npos) << english.back();
    const std::vector<std::string> hebrew = LogIn(paneldata::kLangHebrew);
    ASSERT_EQ(hebrew.size(), 3u);
    ASSERT_NE(hebrew.back().find("Area 1 )Office("), std::string::npos) << hebrew.back();
    EXPECT_EQ(LogIn(GetParam()), english);
}

INSTANTIATE_TEST_SUITE_P(Languages, MemoryLogLanguage, testing::Values(-1, 15, 99),
                         [](const auto& info) {
                             return info.param < 0 ? "minus" + std::to_string(-info.param)
                                                   : std::to_string(info.param);
                         });

}  // namespace
}  // namespace commandtest
