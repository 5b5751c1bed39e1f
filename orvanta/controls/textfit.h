#pragma once
// How a text fits the room it is drawn in: a text wider than its room is cut where it ends,
// with an ellipsis, so that the cut shows, and its tip then holds the whole text. The room is
// the width left for the text inside the margins of its place. Left-to-right text ends on the
// right. A right-to-left line (code page 1255, logical order, laid out as DrawRightToLeftText
// lays it out, fitted by FitRightToLeftText) is drawn from the right, so its end and the
// ellipsis come on its left.

#include <QByteArray>
#include <QString>

class QFontMetrics;

// Whether the text, drawn left to right, is wider than room pixels.
bool TextCut(const QString& text, const QFontMetrics& fm, int room);
// The text as drawn: whole when it fits, else as much of its start as fits with an ellipsis.
QString FitText(const QString& text, const QFontMetrics& fm, int room);

// Whether a right-to-left line is wider than room pixels.
bool RightToLeftTextCut(const QByteArray& text, const QFontMetrics& fm, int room);

// The tip of a cut text: its whole text, escaped, on one line.
QString WholeTextTip(const QString& text);
// The same for a right-to-left line: its whole text as it is drawn, in that order.
QString RightToLeftWholeTextTip(const QByteArray& text, int codePage);
