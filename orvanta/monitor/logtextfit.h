#pragma once
// How the text of a log line fits its column in the monitor's list. The text is drawn from
// 2 pixels inside one edge of the column; a text wider than what is left is cut where it ends,
// with an ellipsis, so that the cut shows, and the row's tip then holds the whole text.
// Left-to-right text ends on the right. A right-to-left line (code page 1255, logical order,
// laid out as DrawRightToLeftText lays it out) is drawn from the right, so its end and the
// ellipsis come on its left.

#include <QByteArray>
#include <QString>

class QFontMetrics;

// Whether the text, drawn left to right, is wider than a column of columnWidth pixels.
bool LogTextCut(const QString& text, const QFontMetrics& fm, int columnWidth);
// The text as drawn: whole when it fits, else as much of its start as fits with an ellipsis.
QString FitLogText(const QString& text, const QFontMetrics& fm, int columnWidth);

// The same for a right-to-left line, drawn right-aligned.
bool RightToLeftLogTextCut(const QByteArray& text, const QFontMetrics& fm, int columnWidth);
QByteArray FitRightToLeftLogText(const QByteArray& text, const QFontMetrics& fm,
                                 int columnWidth);

// The tip of a cut line: its whole text, escaped, on one line.
QString LogTextTip(const QString& text);
// The same for a right-to-left line: its whole text as the list draws it, in that order.
QString RightToLeftLogTextTip(const QByteArray& text, int codePage);
