/*
 * Measures a text against its room, shortens it when it is too wide and builds the tip with the
 * whole text. Both Cut functions count a text that fits exactly as whole, and treat a negative
 * room as 0.
 */
#include "orvanta/controls/textfit.h"

#include <QFontMetrics>
#include <algorithm>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/platform/codepage.h"

bool TextCut(const QString& text, const QFontMetrics& fm, int room) {
    return fm.horizontalAdvance(text) > std::max(0, room);
}

QString FitText(const QString& text, const QFontMetrics& fm, int room) {
    if (!TextCut(text, fm, room))
        return text;
    // The ellipsis is counted in the width, so the result can be empty when the room is too small
    // even for that.
    return fm.elidedText(text, Qt::ElideRight, std::max(0, room));
}

bool RightToLeftTextCut(const QByteArray& text, const QFontMetrics& fm, int room) {
    return RightToLeftTextWidth(text, fm) > std::max(0, room);
}

QString WholeTextTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString RightToLeftWholeTextTip(const QByteArray& text, int codePage) {
    // Held left to right (an override mark to its end), so that the tip reorders nothing.
    const QString visual = DecodeCodePage(RightToLeftVisualOrder(text), codePage);
    return QStringLiteral("<p dir='ltr' style='white-space:pre'>") + QChar(0x202D) +
           visual.toHtmlEscaped() + QChar(0x202C) + QStringLiteral("</p>");
}
