#pragma once
// The keyboard's side of a button a window draws itself: a focus holder, a control without a
// look of its own that takes the focus in the window's Tab order and hands Space and Enter to
// its window; and the focus frame the window draws around the button while its holder has the
// focus, as the style draws one.

#include <QWidget>
#include <functional>

#include "orvanta/platform/crect.h"

class QPainter;

class CDrawnButtonHolder : public QWidget {
public:
    // press runs for Space and Enter, and tells whether it took the key (else the window has
    // it); focus runs for the focus coming (true) and going.
    CDrawnButtonHolder(std::function<bool()> press, std::function<void(bool)> focus);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    std::function<bool()> m_press;
    std::function<void(bool)> m_focus;
};

// The room the focus frame of a drawn button takes: the button and a margin round it.
CRect FocusFrameRect(const CRect& button);
// Draws the style's focus frame round a drawn button of the window of holder.
void DrawFocusFrame(QPainter& painter, const QWidget* holder, const CRect& button);
// Draws the style's focus frame of the widget along the rectangle.
void DrawFocusFrameAlong(QPainter& painter, const QWidget* widget, const CRect& frame);
