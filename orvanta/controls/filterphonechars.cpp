/*
 * Filters phone text, either whole and in place or just the part an edit put in, found by
 * comparing the text before and after.
 */
#include "orvanta/controls/filterphonechars.h"

#include <algorithm>

void FilterPhoneChars(QString& text) {
    // kept does not pass i, so writing in place overwrites only characters already read.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u' ' || u == u'+' || u == u'-' || u == u'(' || u == u')')
            text[kept++] = c;
    }
    text.truncate(kept);
}

QString FilterTypedPhoneChars(const QString& before, const QString& after, int& cursor) {
    // The edit replaced before's middle by after's: what both begin and end with stayed.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Stopping at shorter - head keeps head and tail from overlapping: "11" edited to "111" gives
    // head 2, tail 0 and typed "1".
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const QString typed = after.mid(head, after.size() - head - tail);
    QString kept = typed;
    FilterPhoneChars(kept);
    if (cursor > head) {
        const qsizetype within = std::min<qsizetype>(cursor - head, typed.size());
        QString typedBefore = typed.left(within);
        FilterPhoneChars(typedBefore);
        // Before "12a34", after "12ax534", cursor 5: head is 3, typed is "x5", one character of it
        // stays, so the cursor becomes 4 in "12a534".
        cursor = int(head + typedBefore.size() + (cursor - head - within));
    }
    return after.left(head) + kept + after.right(tail);
}
