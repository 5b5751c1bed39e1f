/*
 * Translates between a scroll range with a page and Qt's slider. The setters keep the figures in
 * members and ApplyToSlider hands them to Qt; user actions go the other way, through OnAction to
 * the handler. The handler must set the position itself, because OnAction then puts the slider
 * back to m_pos.
 */
#include "orvanta/controls/scrollbar.h"

#include <algorithm>

#include "orvanta/controls/listconstants.h"

CScrollBar::CScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &CScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        if (!m_handler)
            return;
        // Read once, so both codes carry the same position even if the handler moves the bar.
        const int pos = sliderPosition();
        m_handler(SB_THUMBPOSITION, pos);
        m_handler(SB_ENDSCROLL, pos);
    });
    ApplyToSlider();
}

void CScrollBar::SetScrollInfo(int minPos, int maxPos, int page, int pos) {
    m_min = minPos;
    m_max = std::max(minPos, maxPos);
    m_page = std::max(0, page);
    SetScrollPos(pos);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
    if (minPos)
        *minPos = m_min;
    if (maxPos)
        *maxPos = m_max;
}

void CScrollBar::SetScrollPos(int pos) {
    // A range of 0 to 99 with page 10 gives top 90. Page 0 counts as 1, and a page larger than the
    // range leaves only m_min.
    const int top = std::max(m_min, m_max - std::max(m_page, 1) + 1);
    m_pos = std::clamp(pos, m_min, top);
    ApplyToSlider();
}

void CScrollBar::EnableScrollBar(bool enable) {
    setEnabled(enable);
}

void CScrollBar::ApplyToSlider() {
    // setSliderPosition can raise actionTriggered; the flag keeps OnAction from reporting it as
    // the user's.
    m_applying = true;
    const int page = std::max(m_page, 1);
    setRange(m_min, std::max(m_min, m_max - page + 1));
    setPageStep(page);
    setSingleStep(1);
    setSliderPosition(m_pos);
    setValue(m_pos);
    m_applying = false;
}

void CScrollBar::OnAction(int action) {
    if (m_applying || !m_handler)
        return;
    int code = -1;
    switch (action) {
        case SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case SliderToMinimum:
            code = SB_TOP;
            break;
        case SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            return;
    }
    const int asked = sliderPosition();
    m_handler(code, asked);
    // The handler decides where the bar stands; Qt applies the slider position afterwards.
    setSliderPosition(m_pos);
}
