// The memory log over a line that loses parts of the dump: a lost part is asked for again and
// the log comes once, whole; a log that never comes whole is reported with error 211; a read
// after either starts from nothing. The library is linked whole so that its waits for a next
// part can be shortened.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "halvoranlink/transport/linkwaits.h"
#include "paneldata/fields.h"
#include "testing/panelsim/linefaults.h"

namespace commandtest {
namespace {

namespace ek = paneldata::evt_keypad;

constexpr size_t kRecords = 320;
constexpr uint16_t kNewest = 319;
constexpr uint8_t kDump = 62;
constexpr double kQuickWaits = 0.5;  // the wait for a next part: 1.5 s in place of 3 s

class MemoryLogLostPart : public PanelLink {
protected:
    void SetUp() override {
        halvoranlink::SetLinkWaitScale(kQuickWaits);
        StartPanel();
        UseLogWithNewestAt(kNewest);
        ASSERT_EQ(Connect(), 1);
        panel_->ClearReceived();
        recorder_.Clear();
    }
    void TearDown() override {
        PanelLink::TearDown();
        halvoranlink::SetLinkWaitScale(1);
    }

    // The panel's log, its latest record at index newest, the one after it the oldest.
    void UseLogWithNewestAt(uint16_t newest) {
        std::vector<panelsim::SimLogRecord> log;
        for (size_t i = 0; i < kRecords; ++i) {
            const size_t age = (i + kRecords - newest - 1) % kRecords;
            log.push_back({1710000000u + uint32_t(age) * 60, uint16_t(i % 2 ? 3401 : 1401), 1,
                           uint8_t(i % 32 + 1)});
        }
        commands_->SetEventLog(log, newest, 100);
    }
    size_t LogRequests() const {
        return RequestsLike({{ek::kNo, ek::First_Log_To_View_Event, 0}}).size();
    }
    std::vector<ReportedEvent> Lines() const { return recorder_.OfType(PANEL_EVENT_LOG_RECORD); }
    // Waits until the log came whole or was reported as not whole.
    bool WaitForTheLogsEnd() const {
        return recorder_.WaitFor(
            [](const std::vector<ReportedEvent>& events) {
                size_t lines = 0;
                for (const ReportedEvent& e : events) {
                    if (e.type == PANEL_EVENT_LOG_INCOMPLETE)
                        return true;
                    lines += e.type == PANEL_EVENT_LOG_RECORD;
                }
                return lines >= kRecords;
            },
            20s);
    }
    // The whole log, once, newest first, and nothing more after the wait for a part.
    void ExpectTheWholeLogOnce() {
        ASSERT_TRUE(WaitForTheLogsEnd());
        std::this_thread::sleep_for(2s);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), kRecords);
        std::set<std::string> distinct;
        for (const ReportedEvent& line : lines)
            distinct.insert(line.text);
        EXPECT_EQ(distinct.size(), kRecords);
        EXPECT_EQ(lines.front().text.substr(0, 20), "03.09.2024  21:19:00") << "the newest";
        EXPECT_TRUE(recorder_.OfType(PANEL_EVENT_LOG_INCOMPLETE).empty());
    }
};

TEST_F(MemoryLogLostPart, TheLastPartLostIsAskedForAgainAndTheLogComesOnce) {
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(kDump, kNewest));
    GetMemoryLog(0);
    ExpectTheWholeLogOnce();
    EXPECT_EQ(panel_->faults().FramesLost(), 1);
    EXPECT_EQ(LogRequests(), 2u);
    EXPECT_EQ(GetErrorString(nullptr, 0), -1);

    // The next read is the log once more, not the log with a kept part of the first.
    recorder_.Clear();
    panel_->ClearReceived();
    GetMemoryLog(0);
    ExpectTheWholeLogOnce();
    EXPECT_EQ(LogRequests(), 1u);
}

// A part lost before the last: the last part's newest record lies beyond what came.
TEST_F(MemoryLogLostPart, AnEarlierPartLostIsAskedForAgain) {
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(kDump, 0x8000));
    GetMemoryLog(0);
    ExpectTheWholeLogOnce();
    EXPECT_EQ(LogRequests(), 2u);
}

// A part broken on the line before the last, the newest record among those that came: the
// dropped frame tells of the gap, so the log is asked for again and not shown cut.
TEST_F(MemoryLogLostPart, AnEarlierPartBrokenIsAskedForAgainThoughTheNewestCame) {
    UseLogWithNewestAt(150);
    panel_->faults().BreakToLibrary(panelsim::WireFrameOf(kDump, 0x8000));
    GetMemoryLog(0);
    ExpectTheWholeLogOnce();
    EXPECT_EQ(panel_->faults().FramesBroken(), 1);
    EXPECT_EQ(LogRequests(), 2u);
}

TEST_F(MemoryLogLostPart, ALogThatNeverComesWholeIsReported) {
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(kDump, kNewest), 3);
    GetMemoryLog(0);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_INCOMPLETE, 1, 20s));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(LogRequests(), 3u);
    char text[128] = "";
    EXPECT_EQ(GetErrorString(text, sizeof text), LINK_ERROR_LOG_INCOMPLETE);
    EXPECT_STREQ(text, "The memory log was not received whole!");
    EXPECT_EQ(recorder_.OfType(PANEL_EVENT_LOG_INCOMPLETE).size(), 1u);

    recorder_.Clear();
    panel_->ClearReceived();
    GetMemoryLog(0);
    ExpectTheWholeLogOnce();
}

}  // namespace
}  // namespace commandtest
