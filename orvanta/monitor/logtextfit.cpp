/*
 * Measures log texts against their column, shortens those too wide and builds the tip that holds
 * the whole text. The width checks and the fitting functions share Room, so both work from the
 * same limit. Left-to-right text is a QString throughout, while right-to-left text stays in code
 * page bytes until its tip decodes it.
 */
#include "orvanta/monitor/logtextfit.h"

#include <QFontMetrics>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/platform/codepage.h"

namespace {

// The text begins 2 pixels inside the column's edge.
constexpr int kTextMargin = 2;
// Clamped at 0 for a column narrower than the margin: 100 gives 98, 1 gives 0.
int Room(int columnWidth) { return std::max(0, columnWidth - kTextMargin); }

}  // namespace

bool LogTextCut(const QString& text, const QFontMetrics& fm, int columnWidth) {
    return fm.horizontalAdvance(text) > Room(columnWidth);
}

QString FitLogText(const QString& text, const QFontMetrics& fm, int columnWidth) {
    if (!LogTextCut(text, fm, columnWidth))
        return text;
    return fm.elidedText(text, Qt::ElideRight, Room(columnWidth));
}

bool RightToLeftLogTextCut(const QByteArray& text, const QFontMetrics& fm, int columnWidth) {
    return RightToLeftTextWidth(text, fm) > Room(columnWidth);
}

QByteArray FitRightToLeftLogText(const QByteArray& text, const QFontMetrics& fm,
                                 int columnWidth) {
    return FitRightToLeftText(text, fm, Room(columnWidth));
}

QString LogTextTip(const QString& text) {
    // Escaping keeps a "<" in the log text from being read as markup.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString RightToLeftLogTextTip(const QByteArray& text, int codePage) {
    // Held left to right (an override mark to its end), so that the tip reorders nothing.
    const QString visual = DecodeCodePage(RightToLeftVisualOrder(text), codePage);
    return QStringLiteral("<p dir='ltr' style='white-space:pre'>") + QChar(0x202D) +
           visual.toHtmlEscaped() + QChar(0x202C) + QStringLiteral("</p>");
}
