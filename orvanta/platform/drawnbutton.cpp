#include "orvanta/platform/drawnbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// The frame stands this far outside the button's picture, so that it covers none of it.
constexpr int kFrameMargin = 2;

}  // namespace

CDrawnButtonHolder::CDrawnButtonHolder(std::function<bool()> press, std::function<void(bool)> focus)
    : m_press(std::move(press)), m_focus(std::move(focus)) {
    // Reached by the keyboard only: the window's own mouse handling sees every click and move
    // over the button, as it does without the holder.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CDrawnButtonHolder::keyPressEvent(QKeyEvent* e) {
    const bool presses =
        e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool chord = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A key held down presses once.
    if (presses && !chord && (e->isAutoRepeat() || (m_press && m_press()))) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);  // to the window
}

void CDrawnButtonHolder::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (m_focus)
        m_focus(true);
}

void CDrawnButtonHolder::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (m_focus)
        m_focus(false);
}

CRect FocusFrameRect(const CRect& button) {
    CRect frame = button;
    frame.InflateRect(kFrameMargin, kFrameMargin);
    return frame;
}

void DrawFocusFrame(QPainter& painter, const QWidget* holder, const CRect& button) {
    DrawFocusFrameAlong(painter, holder, FocusFrameRect(button));
}

void DrawFocusFrameAlong(QPainter& painter, const QWidget* widget, const CRect& frame) {
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.rect = frame.ToQRect();
    option.backgroundColor = widget->palette().color(QPalette::Window);
    painter.save();
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
    painter.restore();
}
