#include "halvoranlink/frames/framehandlers.h"

#include "halvoranlink/commands/memorylog.h"
#include "halvoranlink/eventlist.h"
#include "halvoranlink/pictures/pictureparts.h"
#include "paneldata/structures.h"

namespace halvoranlink {

namespace {

constexpr uint32_t kLiveEventRecord = 2236;  // STAT: the panel's live EventLogRecord

}  // namespace

bool HandlePicturePart(uint16_t offset, const uint8_t* data, size_t length,
                       PendingPanelEvents& events) {
    return ReceivePicturePart(offset, data, length, events);
}

void HandleEventLogPart(uint16_t offset, const uint8_t* data, size_t length,
                        PendingPanelEvents& events) {
    AddEventLogPart(offset, data, length, events);
}

void HandleLiveEvent(PendingPanelEvents& events) {
    EventLogRecord record;
    record.time = paneldata::ReadU32(paneldata::kSTAT, kLiveEventRecord);
    record.code = paneldata::ReadU16(paneldata::kSTAT, kLiveEventRecord + 4);
    record.parameter1 = paneldata::ReadU8(paneldata::kSTAT, kLiveEventRecord + 6);
    record.parameter2 = paneldata::ReadU8(paneldata::kSTAT, kLiveEventRecord + 7);
    // A record cleared after the last event that no frame filled since: the event's record was
    // lost on the line, and there is no event to show.
    if (record.time == 0 && record.code == 0 && record.parameter1 == 0 && record.parameter2 == 0)
        return;
    InsertLiveEvent(record);
    // Without a callback nobody saw the event, and the panel's record stays.
    if (!ReportLiveEvent(record, events))
        return;
    for (uint32_t i = 0; i < 8; ++i)
        paneldata::WriteU8(paneldata::kSTAT, kLiveEventRecord + i, 0);
}

}  // namespace halvoranlink
