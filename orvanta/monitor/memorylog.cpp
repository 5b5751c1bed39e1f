/*
 * Stores the log lines, picks those a filter shows, and derives from them icon numbers and the
 * saved file's bytes. Lines stay in arrival order, where a line's index is its number, and a
 * separate list of numbers holds the display order. Filtered returns such numbers, which
 * MemoryLogFileText turns back into lines through Line.
 */
#include "orvanta/monitor/memorylog.h"

#include <algorithm>

#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "paneldata/eventcategories.h"
#include "paneldata/languagetexts.h"

void LogLines::Add(const QString& line, int category, bool isNew) {
    // Without the separator the time stays empty and the whole line becomes the text. Later
    // separators stay in the text: "10:00 - Door - open" gives "10:00" and "Door - open".
    const qsizetype dash = line.indexOf(QStringLiteral(" - "));
    LOG_LINE entry;
    if (dash >= 0) {
        entry.time = line.left(dash);
        entry.text = line.mid(dash + 3);
    } else {
        entry.text = line;
    }
    entry.category = category;
    if (!isNew) {
        const auto shown = std::find_if(m_unmatchedNew.begin(), m_unmatchedNew.end(), [&](int n) {
            const LOG_LINE& live = m_lines[size_t(n)];
            return live.time == entry.time && live.text == entry.text;
        });
        if (shown != m_unmatchedNew.end()) {
            // Each new event absorbs one record only: after two equal new events, two equal
            // records are dropped and a third is added.
            m_unmatchedNew.erase(shown);
            return;
        }
    }
    const int number = int(m_lines.size());
    if (isNew)
        m_unmatchedNew.push_back(number);
    // Records 0 and 1 followed by new event 2 give the order 2, 0, 1.
    if (isNew || m_order.empty())
        m_order.push_front(number);
    else
        m_order.push_back(number);
    m_lines.push_back(std::move(entry));
}

void LogLines::Clear() {
    // Numbering restarts at 0, so a number kept from before may afterwards name a different line.
    m_lines.clear();
    m_order.clear();
    m_unmatchedNew.clear();
}

const LOG_LINE* LogLines::Line(int number) const {
    // The pointer leads into the vector, so a later Add or Clear can invalidate it.
    return number >= 0 && number < int(m_lines.size()) ? &m_lines[size_t(number)] : nullptr;
}

std::vector<int> LogLines::Filtered(int filter) const {
    std::vector<int> shown;
    shown.reserve(m_order.size());
    for (int number : m_order)
        if (LogFilterShows(filter, m_lines[size_t(number)].category))
            shown.push_back(number);
    return shown;
}

bool LogFilterShows(int filter, int category) {
    // The whole low byte must equal the filter: category 0x03 is shown by neither filter 1 nor
    // filter 2.
    return filter >= kLogFilterAll || (category & 0xFF) == filter;
}

int LogIconIndex(int category) {
    const int low = category & 0xFF;
    int k = 6;
    for (int bit = 0; bit < paneldata::kEventCategoryCount; ++bit)
        if (low == 1 << bit)
            k = bit;
    // Category 0x80000004 keeps icon 2, while 0x04 moves on to 8.
    if (!(uint32_t(category) & 0x80000000u))
        k += 6;
    return k;
}

QByteArray BuildLogFilterMarkup() {
    QByteArray m =
        "<table border=1 align=left valign=vcenter><tr border=0><td colspan=2 align=center>"
        "<font color=green size=14pt style=b>" +
        UiText(136) + "</font></td></tr>";
    auto row = [&m](int n, int image, const QByteArray& name) {
        const QByteArray link = "<a msg=\"flt" + QByteArray::number(n) + "\">";
        m += "<tr border=0><td><font size=12pt> " + link +
             "<ilst index=" + QByteArray::number(image) + "></a> </font></td><td><font size=12pt>" +
             link + name + "</a> </font></td></tr>";
    };
    for (int i = 0; i < paneldata::kEventCategoryCount; ++i)
        row(i, 24 + i, PanelText(paneldata::EventCategoryNames[i].textNo));
    // Choosing row 6 sets the filter to 1 << 6, which is 64, kLogFilterAll.
    row(6, 30, UiText(137));
    return m + "</table>";
}

QString NameBracketsAsWritten(const QString& text) {
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = out.indexOf(QStringLiteral(" )"), from);
        if (open < 0)
            return out;
        // The name ends at the first "(" that ends the line or stands before a space: a name
        // may hold brackets of its own.
        qsizetype close = open + 2;
        // A "(" inside the name is passed over: "Zone 5 )A(b)c( open" becomes "Zone 5 (A(b)c)
        // open".
        while ((close = out.indexOf(QLatin1Char('('), close)) >= 0 && close + 1 < out.size() &&
               out.at(close + 1) != QLatin1Char(' '))
            ++close;
        if (close < 0)
            return out;
        // The library brackets no empty name.
        if (close > open + 2) {
            out[open + 1] = QLatin1Char('(');
            out[close] = QLatin1Char(')');
        }
        // Replacing brackets keeps the length, so positions stay valid and the search resumes
        // behind the finished name.
        from = close + 1;
    }
}

QByteArray MemoryLogFileText(const LogLines& lines, const std::vector<int>& shown) {
    // The file holds the lines in their logical order, which a reader of Hebrew text shows with
    // its own mirroring of brackets: the names' brackets as in English.
    const bool hebrew = GetInterfaceLanguage() == paneldata::kLangHebrew;
    QByteArray text;
    for (int number : shown) {
        // A number that names no line is skipped.
        if (const LOG_LINE* line = lines.Line(number)) {
            const QString lineText = hebrew ? NameBracketsAsWritten(line->text) : line->text;
            text += EncodeUi(line->time + QStringLiteral(" : ") + lineText) + "\r\n";
        }
    }
    return text;
}
