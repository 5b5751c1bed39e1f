// The log dump of message 62 and the live events, through the memory transport: assembly part
// by part, newest first, the limits, and parts that cannot be records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvoranlink/HalvoranLink.h"
#include "halvoranlink/commands/eventtext.h"
#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/commands/tests/eventrecorder.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/frames/linkframe.h"
#include "halvoranlink/linkerror.h"
#include "halvoranlink/transport/linkwaits.h"
#include "halvoranlink/transport/memorytransport.h"
#include "paneldata/fields.h"
#include "paneldata/languagetexts.h"
#include "paneldata/structures.h"

namespace {

namespace pd = paneldata;
using commandtest::EventRecorder;
using halvoranlink::EventLogRecord;
using halvoranlink::MemoryTransport;

constexpr uint32_t kBaseTime = 1700000000;

// The frames of a log dump, partRecords records per part (each part carries four more bytes
// that the next part overwrites), the final part's offset field being newest.
std::vector<std::vector<uint8_t>> LogDumpFrames(
    const std::vector<EventLogRecord>& records, size_t partRecords,
    uint16_t newest) {
    std::vector<std::vector<uint8_t>> frames;
    for (size_t first = 0; first < records.size(); first += partRecords) {
        const size_t last = std::min(records.size(), first + partRecords);
        std::vector<uint8_t> data;
        for (size_t i = first; i < last; ++i) {
            const std::vector<uint8_t> bytes = commandtest::EncodeRecord(records[i]);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        data.insert(data.end(), {0xEE, 0xEE, 0xEE, 0xEE});
        const bool final = last == records.size();
        frames.push_back(halvoranlink::MakeLinkFrame(62, final ? newest : uint16_t(0x8000),
                                                     uint16_t(data.size()), data.data(),
                                                     uint16_t(data.size())));
    }
    return frames;
}


// Record i: an arming of area 1 by user (i % 32) + 1, one minute after record i - 1.
std::vector<EventLogRecord> Records(size_t count) {
    std::vector<EventLogRecord> records;
    for (size_t i = 0; i < count; ++i)
        records.push_back({kBaseTime + uint32_t(i) * 60, 3401, 1, uint8_t(i % 32 + 1)});
    return records;
}

std::string LineOf(const EventLogRecord& record) { return halvoranlink::EventLogLine(record).value(); }

class MemoryLog : public testing::Test {
protected:
    void Feed(const std::vector<std::vector<uint8_t>>& frames) {
        for (const auto& frame : frames)
            link.Receive(frame);
    }
    std::vector<commandtest::ReportedEvent> Lines() const {
        return recorder.OfType(PANEL_EVENT_LOG_RECORD);
    }
    MemoryTransport link;
    EventRecorder recorder;
};

TEST_F(MemoryLog, ThreePartsAreReportedNewestFirst) {
    const std::vector<EventLogRecord> records = Records(250);
    Feed(LogDumpFrames(records, 100, 249));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 250u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, LineOf(records[249 - i])) << i;
        EXPECT_EQ(lines[i].value, int(0x80000004u));
    }
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 0u);
    const auto list = halvoranlink::EventListCopy();
    ASSERT_EQ(list.size(), 250u);
    EXPECT_EQ(list.front().time, records[249].time);
    EXPECT_EQ(list.back().time, records[0].time);
}

TEST_F(MemoryLog, NewestIndexInTheMiddleWrapsToTheLastRecord) {
    const std::vector<EventLogRecord> records = Records(10);
    Feed(LogDumpFrames(records, 4, 0));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].text, LineOf(records[0]));
    EXPECT_EQ(lines[1].text, LineOf(records[9]));
    EXPECT_EQ(lines[9].text, LineOf(records[1]));

    recorder.Clear();
    Feed(LogDumpFrames(records, 4, 6));
    lines = Lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].text, LineOf(records[6]));
    EXPECT_EQ(lines[6].text, LineOf(records[0]));
    EXPECT_EQ(lines[7].text, LineOf(records[9]));
}

// The waits for a dump's parts all due at once; the log requests the library sent.
class MemoryLogTries : public MemoryLog {
protected:
    void SetUp() override {
        halvoranlink::SetLinkWaitScale(0);
        link.ClearFrames();
    }
    void TearDown() override { halvoranlink::SetLinkWaitScale(1); }
    size_t LogRequests() const {
        size_t n = 0;
        for (const auto& f : link.Frames())
            n += f.structure == 17 && f.offset == 256 && f.count == 0 && f.value() == 0x100;
        return n;
    }
    std::vector<std::vector<uint8_t>> Dump(size_t records, uint16_t newest) const {
        return LogDumpFrames(Records(records), 4, newest);
    }
};

// The newest record is one of the dump's: an index beyond the records received tells of parts
// lost on the way. Nothing is shown, and the dump is asked for again.
TEST_F(MemoryLogTries, NewestIndexBeyondTheRecordsIsADumpThatLostParts) {
    const size_t listed = halvoranlink::EventListCopy().size();
    Feed(LogDumpFrames(Records(5), 5, 700));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(halvoranlink::EventListCopy().size(), listed);
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 0u);
    EXPECT_FALSE(halvoranlink::EventLogDumpRanOut());
    EXPECT_EQ(LogRequests(), 1u);
}

// A dump that stops before its final part is dropped and asked for again, three tries in all;
// then it is reported, once, with error 211 and without a line.
TEST_F(MemoryLogTries, ADumpThatStopsIsAskedForAgainThenReported) {
    GetMemoryLog(0);
    ASSERT_EQ(LogRequests(), 1u);
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Feed({Dump(12, 11)[0]});
        EXPECT_EQ(halvoranlink::EventLogDumpFill(), 32u);
        EXPECT_EQ(halvoranlink::EventLogDumpRanOut(), attempt == 3);
        EXPECT_EQ(halvoranlink::EventLogDumpFill(), 0u);
        EXPECT_EQ(LogRequests(), std::min<size_t>(attempt + 1, 3));
    }
    EXPECT_EQ(halvoranlink::LastLinkError(), LINK_ERROR_LOG_INCOMPLETE);
    EXPECT_EQ(halvoranlink::LastLinkErrorText(),
              "The memory log was not received whole!");
    EXPECT_FALSE(halvoranlink::EventLogDumpRanOut()) << "reported once";
    EXPECT_TRUE(Lines().empty());
}

// A read while a dump arrives sends nothing: the dump on its way comes whole and answers it.
// Once it came, the next read asks anew and starts from nothing.
TEST_F(MemoryLogTries, AReadWhileADumpArrivesWaitsForThatDump) {
    const std::vector<std::vector<uint8_t>> dump = Dump(12, 11);
    Feed({dump[0], dump[1]});
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 64u);
    GetMemoryLog(0);
    EXPECT_EQ(LogRequests(), 0u);
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 64u);
    Feed({dump[2]});
    EXPECT_EQ(Lines().size(), 12u);
    EXPECT_FALSE(halvoranlink::EventLogDumpRanOut());

    recorder.Clear();
    GetMemoryLog(0);
    EXPECT_EQ(LogRequests(), 1u);
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 0u);
    EXPECT_FALSE(halvoranlink::EventLogDumpRanOut()) << "no part of the new dump came yet";
    Feed(dump);
    EXPECT_EQ(Lines().size(), 12u);
    EXPECT_FALSE(halvoranlink::EventLogDumpRanOut());
    EXPECT_EQ(LogRequests(), 1u);
}

TEST_F(MemoryLog, AtMost2029LinesAndTheyAreTheNewest) {
    const std::vector<EventLogRecord> records = Records(2100);
    Feed(LogDumpFrames(records, 700, 2099));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2029u);
    EXPECT_EQ(lines.front().text, LineOf(records[2099]));
    EXPECT_EQ(lines.back().text, LineOf(records[71]));
    EXPECT_EQ(halvoranlink::EventListCopy().size(), 2029u);
}

TEST_F(MemoryLog, HiddenRecordsGiveNoLineButEmptyOnesDo) {
    std::vector<EventLogRecord> records = Records(3);
    records[1].code = 8011;
    records[2].code = 0xFFFF;
    Feed(LogDumpFrames(records, 3, 2));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, std::string(" - ") + pd::LanguageText(0, 243));
    EXPECT_EQ(lines[1].text, LineOf(records[0]));
}

TEST_F(MemoryLog, PartShorterThanItsTrailerIsDropped) {
    const std::vector<EventLogRecord> records = Records(4);
    std::vector<std::vector<uint8_t>> frames = LogDumpFrames(records, 2, 3);
    // A three-byte part between the real ones: no negative advance, no lost records.
    const uint8_t shortPart[3] = {1, 2, 3};
    frames.insert(frames.begin() + 1, halvoranlink::MakeLinkFrame(62, 0x8000, 3, shortPart, 3));
    Feed(frames);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, LineOf(records[3]));
    EXPECT_EQ(lines[3].text, LineOf(records[0]));
}

TEST_F(MemoryLog, PartsBeyondTheDumpBufferCannotWrapOverEarlierRecords) {
    // Just above 64 KB of records in parts: a 16-bit fill position would wrap to the start.
    const std::vector<EventLogRecord> records = Records(8400);
    std::vector<std::vector<uint8_t>> frames = LogDumpFrames(records, 4200, 8399);
    Feed(frames);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2029u);
    EXPECT_EQ(lines.front().text, LineOf(records[8399]));
    EXPECT_EQ(lines.back().text, LineOf(records[8399 - 2028]));
}

TEST_F(MemoryLog, DumpWithoutCallbackStillFillsTheEventList) {
    SetCallbackFunction(nullptr);
    Feed(LogDumpFrames(Records(3), 3, 2));
    EXPECT_EQ(halvoranlink::EventListCopy().size(), 3u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(MemoryLog, ANewConnectionForgetsADumpInProgress) {
    Feed({LogDumpFrames(Records(6), 3, 5)[0]});
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 24u);
    {
        MemoryTransport again;  // resets the model as a connection does
    }
    EXPECT_EQ(halvoranlink::EventLogDumpFill(), 0u);
}

// The panel's live event: the record in STAT and the announcement to keypad 8.
void AnnounceLiveEvent(MemoryTransport& link, const EventLogRecord& record) {
    const std::vector<uint8_t> bytes = commandtest::EncodeRecord(record);
    link.Receive(halvoranlink::MakeLinkFrame(1, 2236, 8, bytes.data(), 8));
    uint8_t mask[4];
    pd::Store32(mask, 1u << 8);
    link.Receive(halvoranlink::MakeLinkFrame(13, 52, 4, mask, 0));
}

TEST_F(MemoryLog, LiveEventIsReportedAndJoinsTheListHead) {
    Feed(LogDumpFrames(Records(2), 2, 1));
    const EventLogRecord live{kBaseTime + 9999, 1401, 3, 7};
    AnnounceLiveEvent(link, live);
    const auto events = recorder.OfType(PANEL_EVENT_NEW_EVENT);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, LineOf(live));
    EXPECT_EQ(events[0].value, 0x4);
    EXPECT_EQ(halvoranlink::EventListCopy().front().time, live.time);
    EXPECT_EQ(halvoranlink::EventListCopy().size(), 3u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(pd::ReadU8(pd::kSTAT, 2236 + i), 0) << "live record cleared";
}

TEST_F(MemoryLog, LiveEventWithoutCallbackKeepsThePanelRecord) {
    SetCallbackFunction(nullptr);
    const size_t before = halvoranlink::EventListCopy().size();
    AnnounceLiveEvent(link, {kBaseTime, 1130, 1, 2});
    EXPECT_EQ(pd::ReadU16(pd::kSTAT, 2240), 1130);
    EXPECT_EQ(halvoranlink::EventListCopy().size(), before + 1);
}

// The announcement of an event whose record never came (the record left cleared by the last
// event) is no event: no line and nothing in the list.
TEST_F(MemoryLog, AnnouncementWithoutItsRecordIsNoEvent) {
    AnnounceLiveEvent(link, {kBaseTime, 1401, 1, 2});
    const size_t listed = halvoranlink::EventListCopy().size();
    uint8_t mask[4];
    pd::Store32(mask, 1u << 8);
    link.Receive(halvoranlink::MakeLinkFrame(13, 52, 4, mask, 0));
    EXPECT_EQ(recorder.OfType(PANEL_EVENT_NEW_EVENT).size(), 1u);
    EXPECT_EQ(halvoranlink::EventListCopy().size(), listed);
}

TEST_F(MemoryLog, HiddenLiveEventIsClearedWithoutALine) {
    AnnounceLiveEvent(link, {kBaseTime, 8011, 1, 2});
    EXPECT_TRUE(recorder.OfType(PANEL_EVENT_NEW_EVENT).empty());
    EXPECT_EQ(pd::ReadU16(pd::kSTAT, 2240), 0);
}

}  // namespace
