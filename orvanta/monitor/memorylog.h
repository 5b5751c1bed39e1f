#pragma once
// The monitor's memory log: the panel's event records and the new events as lines of a time,
// a text and a category, newest first, the filter by category, the filter panel and the text
// file the shown lines are saved to.

#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

// One line of the log: the time and the text as the library wrote them and the event's flags
// (category bit in the low byte, bit 31).
struct LOG_LINE {
    QString time;
    QString text;
    int category = 0;
};

// A filter of 64 or more shows every line.
inline constexpr int kLogFilterAll = 64;

// The lines in the order shown. Lines are only added (or all removed at once); each keeps its
// number for as long as it exists, so that the list box can refer to it while lines arrive.
class LogLines {
public:
    // Splits the line at its first " - " into time and text; new events go to the head, as
    // does the first line, the records of the dump to the tail. A record the same as a new
    // event added before it (the same time and text: the panel logged the event before it took
    // its log) is that event, shown already: it is not added again.
    void Add(const QString& line, int category, bool isNew);
    void Clear();
    int Count() const { return int(m_order.size()); }
    // The number of the line shown at position i (0 = head).
    int NumberAt(int i) const { return m_order[size_t(i)]; }
    // The line of a number, or nullptr for a number that does not exist.
    const LOG_LINE* Line(int number) const;
    // The numbers of the lines the filter shows, head first.
    std::vector<int> Filtered(int filter) const;

private:
    std::vector<LOG_LINE> m_lines;
    std::deque<int> m_order;
    // New events that no record of the dump has matched yet.
    std::vector<int> m_unmatchedNew;
};

// True when the filter shows a line of the category.
bool LogFilterShows(int filter, int category);
// The icon of a category in the log icon strip (PNG 136): 0 to 5 for a single category bit
// with bit 31, 6 to 11 without; 12 (beyond the strip, nothing drawn) for another low byte
// without bit 31.
int LogIconIndex(int category);
// The filter panel's markup.
QByteArray BuildLogFilterMarkup();
// For the Hebrew interface the library brackets an element's name mirrored, "Zone 5 )Door(",
// which reads right only in a line drawn reversed as a whole. The text with those brackets as
// an English line has them, "Zone 5 (Door)": each " )" with the first "(" after it that ends
// the text or stands before a space. Other brackets are left as they are.
QString NameBracketsAsWritten(const QString& text);
// The bytes of the saved file: one "time : text" CR LF line per shown line, in the interface
// language's code page; in Hebrew with the names' brackets as written (NameBracketsAsWritten).
QByteArray MemoryLogFileText(const LogLines& lines, const std::vector<int>& shown);
