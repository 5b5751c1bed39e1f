// The memory log end to end: a dump of a few hundred records from the simulated panel, in
// order, with the names of its configuration, in two languages; a panel filled to its limit
// asked again while its log arrives.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/tests/panellink.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"
#include "testing/panelsim/linefaults.h"

namespace commandtest {
namespace {

namespace cf = paneldata::cfg;

namespace ek = paneldata::evt_keypad;

constexpr size_t kRecords = 300;
constexpr uint16_t kNewest = 120;
constexpr uint32_t kBaseTime = 1710000000;

// A circular log: the record at index newest is the latest, the one after it the oldest.
std::vector<panelsim::SimLogRecord> CircularLog(size_t records = kRecords,
                                                uint16_t newest = kNewest) {
    std::vector<panelsim::SimLogRecord> log(records);
    const uint16_t codes[] = {3401, 1130, 1401};
    for (size_t j = 0; j < records; ++j) {
        const size_t age = (j + records - newest - 1) % records;  // 0 = oldest
        log[j] = {kBaseTime + uint32_t(age) * 60, codes[j % 3], uint8_t(j % 2 + 1),
                  uint8_t(j % 32 + 1)};
    }
    return log;
}

std::string TimeText(uint32_t seconds) {
    const std::time_t t = seconds;
    std::tm f{};
    gmtime_r(&t, &f);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d  %02d:%02d:%02d", f.tm_mon + 1, f.tm_mday,
                  f.tm_year + 1900, f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string Numbered(int language, int text, int number) {
    std::string s = paneldata::LanguageText(language, text);
    s.replace(s.find("%d"), 2, std::to_string(number));
    return s;
}

// What the line of a record reads with area 1 named "Office" and zone 3 "Hall".
std::string ExpectedLine(const panelsim::SimLogRecord& r, int language) {
    const bool hebrew = language == paneldata::kLangHebrew;
    auto named = [&](int text, int number, const char* name) {
        const std::string d = Numbered(language, text, number);
        if (name == nullptr)
            return d;
        return hebrew ? d + " )" + name + "(" : d + " (" + name + ")";
    };
    const std::string area = named(94, r.parameter1, r.parameter1 == 1 ? "Office" : nullptr);
    std::string event;
    if (r.code == 1130)
        event = named(95, r.parameter2, r.parameter2 == 3 ? "Hall" : nullptr) + " Alarm in " + area;
    else
        event = area + (r.code == 3401 ? " Armed by " : " Disarmed by ") +
                named(96, r.parameter2, nullptr);
    return TimeText(r.time) + " - " + event;
}

class MemoryLogLink : public PanelLink {
protected:
    void SetUp() override {
        StartPanel();
        panelsim::PanelModel& m = panel_->model();
        std::vector<uint8_t> cfg = m.Structure(0);
        std::memcpy(cfg.data() + cf::area_name, "Office", 7);
        std::memcpy(cfg.data() + cf::zone_name + 2 * 16, "Hall", 5);
        m.SetStructure(0, cfg);
        commands_->SetEventLog(log_, kNewest, 100);
        ASSERT_EQ(Connect(), 1);
    }
    void TearDown() override {
        PanelLink::TearDown();
        GetMemoryLog(0);  // the event-text language back to English for the next test
    }
    void ExpectDumpIn(int language) {
        recorder_.Clear();
        GetMemoryLog(language);
        ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, kRecords, 10s));
        const auto lines = recorder_.OfType(PANEL_EVENT_LOG_RECORD);
        ASSERT_EQ(lines.size(), kRecords);
        for (size_t k = 0; k < kRecords; ++k) {
            const panelsim::SimLogRecord& r = log_[(kNewest + kRecords - k) % kRecords];
            ASSERT_EQ(lines[k].text, ExpectedLine(r, language)) << "line " << k;
            const bool armedOrAlarm = r.code == 3401 || r.code == 1130;
            EXPECT_EQ(lines[k].value < 0, armedOrAlarm) << "line " << k;
        }
    }
    const std::vector<panelsim::SimLogRecord> log_ = CircularLog();
};

TEST_F(MemoryLogLink, DumpArrivesNewestFirstWithNamesInEnglish) {
    ExpectDumpIn(paneldata::kLangEnglish);
    // The newest line is record 120; the oldest is the one after it.
    const auto lines = recorder_.OfType(PANEL_EVENT_LOG_RECORD);
    EXPECT_EQ(lines.front().text.substr(0, 20), TimeText(kBaseTime + 299 * 60));
    EXPECT_EQ(lines.back().text.substr(0, 20), TimeText(kBaseTime));
    EXPECT_NE(lines.front().text.find("Area 1 (Office)"), std::string::npos) << lines.front().text;
}

TEST_F(MemoryLogLink, HebrewDumpMirrorsTheNameBrackets) {
    ExpectDumpIn(paneldata::kLangHebrew);
    const auto lines = recorder_.OfType(PANEL_EVENT_LOG_RECORD);
    EXPECT_NE(lines.front().text.find(" )Office("), std::string::npos) << lines.front().text;
    // Asked again in English, the same dump reads with ordinary brackets.
    ExpectDumpIn(paneldata::kLangEnglish);
}

TEST_F(MemoryLogLink, LiveEventFollowsTheDump) {
    ExpectDumpIn(paneldata::kLangEnglish);
    const panelsim::SimLogRecord live{kBaseTime + 400 * 60, 1130, 1, 3};
    std::vector<uint8_t> bytes(8);
    paneldata::Store32(bytes.data(), live.time);
    paneldata::Store16(bytes.data() + 4, live.code);
    bytes[6] = live.parameter1;
    bytes[7] = live.parameter2;
    panel_->SendFrame({1, 2236, 8, bytes});
    panel_->SendWord(13, 52, 0, 1u << 8);
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_NEW_EVENT, 1, 5s));
    const auto events = recorder_.OfType(PANEL_EVENT_NEW_EVENT);
    EXPECT_EQ(events[0].text, ExpectedLine(live, 0));
    EXPECT_LT(events[0].value, 0);
}

// The record of a live event lost on the line: its announcement alone, which still comes, is
// no event, and the next event reads as it should.
TEST_F(MemoryLogLink, ALiveEventWhoseRecordWasLostIsNoEvent) {
    ExpectDumpIn(paneldata::kLangEnglish);
    panel_->faults().LoseToLibrary(panelsim::WireFrameOf(paneldata::kSTAT, 2236));
    commands_->SendLiveEvent({kBaseTime + 400 * 60, 1130, 1, 3});
    const panelsim::SimLogRecord next{kBaseTime + 401 * 60, 3401, 1, 2};
    commands_->SendLiveEvent(next);
    const std::string nextLine = ExpectedLine(next, 0);
    ASSERT_TRUE(recorder_.WaitFor(
        [&](const std::vector<ReportedEvent>& events) {
            for (const ReportedEvent& e : events)
                if (e.type == PANEL_EVENT_NEW_EVENT && e.text == nextLine)
                    return true;
            return false;
        },
        5s));
    EXPECT_EQ(panel_->faults().FramesLost(), 1);
    const auto events = recorder_.OfType(PANEL_EVENT_NEW_EVENT);
    ASSERT_EQ(events.size(), 1u) << events.front().text;
    EXPECT_EQ(events[0].text, nextLine);
}

// A panel filled to its limit, 2029 records in 21 parts: its log takes two seconds to arrive.
// The newest record lies in the middle, so that a dump that lost its first parts still holds
// the newest index.
constexpr size_t kFullLog = 2029;
constexpr uint16_t kFullNewest = 1500;

class FullMemoryLogLink : public MemoryLogLink {
protected:
    void SetUp() override {
        MemoryLogLink::SetUp();
        commands_->SetEventLog(fullLog_, kFullNewest, 100);
        panel_->ClearReceived();
        recorder_.Clear();
    }
    size_t LogRequests() const {
        return RequestsLike({{ek::kNo, ek::First_Log_To_View_Event, 0}}).size();
    }
    std::vector<ReportedEvent> Lines() const { return recorder_.OfType(PANEL_EVENT_LOG_RECORD); }
    // The lines from first on are the whole log, once, newest first.
    void ExpectTheWholeLogFrom(size_t first) const {
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), first + kFullLog);
        for (size_t k = 0; k < kFullLog; ++k) {
            const panelsim::SimLogRecord& r = fullLog_[(kFullNewest + kFullLog - k) % kFullLog];
            ASSERT_EQ(lines[first + k].text, ExpectedLine(r, 0)) << "line " << first + k;
        }
    }
    const std::vector<panelsim::SimLogRecord> fullLog_ = CircularLog(kFullLog, kFullNewest);
};

// Calls made while the log is on its way, before its first part and between its parts, send
// nothing: the log comes once, whole, and no other follows.
TEST_F(FullMemoryLogLink, CallsWhileTheLogArrivesSendNothingAndTheLogComesOnce) {
    const struct {
        const char* name;
        int calls;
        std::chrono::milliseconds apart;
    } cases[] = {{"once more 0.3 s later", 1, 300ms}, {"20 more, 20 ms apart", 20, 20ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.Clear();
        panel_->ClearReceived();
        GetMemoryLog(0);
        for (int i = 0; i < c.calls; ++i) {
            std::this_thread::sleep_for(c.apart);
            GetMemoryLog(0);
        }
        ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, kFullLog, 15s));
        ExpectTheWholeLogFrom(0);
        // No second log is on its way: the panel was asked once.
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(Lines().size(), kFullLog);
        EXPECT_EQ(LogRequests(), 1u);
    }
}

// A call once the log has come asks again, though the log's lines are still being reported:
// made on another thread while the callback takes a line, it returns once that callback has
// returned, and the rest of the lines give way to the new log, which follows whole. A caller
// that tells the logs apart by its own count of requests, as the monitor does, so takes no
// line of the earlier log for the new one's.
TEST_F(FullMemoryLogLink, ACallWhileTheLinesAreReportedGetsTheNewLogAlone) {
    constexpr size_t kHeldLine = 10;
    recorder_.HoldAtLogLine(kHeldLine);
    GetMemoryLog(0);
    ASSERT_TRUE(recorder_.WaitHeld(15s));
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        GetMemoryLog(0);
        returned.store(true);
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(returned.load()) << "returned while the callback still took a line";
    EXPECT_EQ(Lines().size(), kHeldLine);
    recorder_.Release();
    caller.join();
    EXPECT_EQ(Lines().size(), kHeldLine) << "a line of the earlier log after the call";
    ASSERT_TRUE(recorder_.WaitForCount(PANEL_EVENT_LOG_RECORD, kHeldLine + kFullLog, 15s));
    std::this_thread::sleep_for(1s);
    ExpectTheWholeLogFrom(kHeldLine);
    EXPECT_EQ(LogRequests(), 2u);
}

}  // namespace
}  // namespace commandtest
