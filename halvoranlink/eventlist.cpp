/*
 * Holds the recent event records in one shared deque behind one mutex; each operation keeps the
 * lock for its whole length, and a reader gets its own copy to walk without it.
 */
#include "halvoranlink/eventlist.h"

#include <deque>
#include <mutex>

#include "halvoranlink/libraryobject.h"

namespace halvoranlink {

namespace {

// Guards the list; written on the receive thread, read by the exports.
std::mutex& ListLock() {
    static std::mutex& lock = LibraryObject<std::mutex>();
    return lock;
}

std::deque<EventLogRecord>& List() {
    static std::deque<EventLogRecord>& list = LibraryObject<std::deque<EventLogRecord>>();
    return list;
}

}  // namespace

void InsertLiveEvent(const EventLogRecord& record) {
    std::lock_guard<std::mutex> guard(ListLock());
    List().push_front(record);
    // Each insertion adds one record, so dropping one from the back is enough to restore the
    // limit.
    if (List().size() > kEventListLimit)
        List().pop_back();
}

std::vector<EventLogRecord> EventListCopy() {
    std::lock_guard<std::mutex> guard(ListLock());
    return {List().begin(), List().end()};
}

void ClearEventList() {
    std::lock_guard<std::mutex> guard(ListLock());
    List().clear();
}

}  // namespace halvoranlink
