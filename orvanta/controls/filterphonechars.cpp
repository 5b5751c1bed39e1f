#include "orvanta/controls/filterphonechars.h"

void FilterPhoneChars(QString& text) {
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u' ' || u == u'+' || u == u'-' || u == u'(' || u == u')')
            text[kept++] = c;
    }
    text.truncate(kept);
}
