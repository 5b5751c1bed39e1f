#pragma once
// Times of the table's date cells: seconds since the epoch, read in local time.

#include <QDateTime>
#include <cstdint>

using CTime = int64_t;

inline QDateTime CTimeToDateTime(CTime t) {
    return QDateTime::fromSecsSinceEpoch(t);
}
inline CTime CTimeFromDateTime(const QDateTime& dt) {
    return dt.toSecsSinceEpoch();
}
inline CTime CTimeNow() {
    return QDateTime::currentSecsSinceEpoch();
}
inline int CTimeYear(CTime t) {
    return CTimeToDateTime(t).date().year();
}
