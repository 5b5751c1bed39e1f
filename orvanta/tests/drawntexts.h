#pragma once
// What a window hands to its painter when it is drawn: every piece of text with where it
// stands and the clip it is drawn under, in the window's coordinates. A test reads a drawn line
// from it as a reader's eye meets it, left to right, whatever order it was drawn in.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

struct DrawnText {
    QString text;
    QFont font;
    QRectF box;   // from the pen position, the text's advance wide, ascent above to descent below
    QRectF ink;   // the font's bounding box of the text's glyphs at that place
    QRectF clip;  // the painter's clip at the time; null when it had none
    QColor pen;
};

// Draws the window and its children as they are now and records their texts.
std::vector<DrawnText> RecordDrawnTexts(QWidget* window);

// The recorded texts whose box centre lies inside the area, from left to right.
std::vector<DrawnText> TextsIn(const std::vector<DrawnText>& texts, const QRect& area);
// Their texts joined from left to right.
QString ReadLeftToRight(const std::vector<DrawnText>& texts, const QRect& area);

// What shows of the texts drawn inside the control, left to right: each cut where the control
// or its clip ends, and elided there, as the eye meets a text that is cut.
QString ShownText(QWidget* control);
