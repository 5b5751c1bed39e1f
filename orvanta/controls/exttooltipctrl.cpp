/*
 * Runs a tip window as a small state machine fed by its owner. AddTool arms it, RelayMouseMove
 * starts the initial timer, and that timer's end calls ShowTip, which asks for the text, sizes and
 * places the window and starts the pop timer. m_asked limits each added tool to one request, so a
 * further tip needs AddTool again. The request callback must also set m_tipText: the window is
 * measured from the callback's text but painted from m_tipText.
 */
#include "orvanta/controls/exttooltipctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/sharedfonts.h"

namespace {

constexpr int kCursorHeight = 20;

}  // namespace

CExtToolTipCtrl::CExtToolTipCtrl(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(GetSharedFont(SharedFont::Text));
}

void CExtToolTipCtrl::SetDelayTime(UINT type, int milliseconds) {
    if (type == TTDT_AUTOPOP)
        m_popDelay = milliseconds;
    else if (type == TTDT_INITIAL)
        m_initialDelay = milliseconds;
    else if (type == TTDT_RESHOW)
        m_reshowDelay = milliseconds;
}

void CExtToolTipCtrl::Activate(BOOL on) {
    m_active = on != FALSE;
    if (!m_active) {
        m_initialTimer.stop();
        m_popTimer.stop();
        hide();
    }
}

void CExtToolTipCtrl::AddTool() {
    m_hasTool = true;
    m_asked = false;
}

void CExtToolTipCtrl::DelTool() {
    // Read before hide(), so that the next cell's tip waits only the reshow delay when one was up.
    m_wasShown = isVisible();
    m_hasTool = false;
    m_asked = false;
    m_initialTimer.stop();
    m_popTimer.stop();
    hide();
}

void CExtToolTipCtrl::RelayMouseMove(const QPoint& globalPos) {
    m_lastPos = globalPos;
    // A running timer is left alone, so further moves update the position but do not postpone the
    // tip.
    if (!m_active || !m_hasTool || m_asked || m_initialTimer.isActive())
        return;
    m_initialTimer.start(m_wasShown ? m_reshowDelay : m_initialDelay, this);
}

void CExtToolTipCtrl::RelayHide() {
    m_initialTimer.stop();
    m_popTimer.stop();
    // After a press or a leave the next tip waits the full initial delay. m_asked is kept, so a
    // tip already asked for does not return on the same tool.
    m_wasShown = false;
    hide();
}

void CExtToolTipCtrl::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_initialTimer.timerId()) {
        m_initialTimer.stop();
        ShowTip();
    } else if (e->timerId() == m_popTimer.timerId()) {
        m_popTimer.stop();
        hide();
    }
}

void CExtToolTipCtrl::ShowTip() {
    if (!m_active || !m_hasTool || m_asked)
        return;
    // Set before the request, so that a refused or empty answer is not asked for again at the next
    // move.
    m_asked = true;
    m_wasShown = false;
    QByteArray text;
    if (!m_request || !m_request(&text) || text.isEmpty())
        return;
    m_requested = text.left(kMaxTipChars);
    // Measured as it is painted: in the shared Text font, right to left glyph by glyph.
    const QFontMetrics fm(GetSharedFont(SharedFont::Text), this);
    const int textWidth = m_rightToLeft
                              ? RightToLeftTextWidth(m_requested, fm)
                              : fm.horizontalAdvance(DecodeCodePage(m_requested, m_codePage));
    const QSize client(textWidth + m_margins.left + m_margins.right,
                       fm.height() + m_margins.top + m_margins.bottom);
    // Adds a one-pixel frame on each side: text 60 wide and 14 high with margins 5, 2, 5, 2 gives
    // a client of 70 by 18 and a window of 72 by 20.
    resize(client + QSize(2, 2));
    move(m_lastPos + QPoint(0, kCursorHeight));
    show();
    raise();
    update();
    m_popTimer.start(m_popDelay, this);
}

QByteArray CExtToolTipCtrl::PaintedText() const {
    return m_tipText.left(kMaxTipChars);
}

void CExtToolTipCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const CRect client(1, 1, width() - 1, height() - 1);
    p.fillRect(client.ToQRect(), palette().color(QPalette::ToolTipBase));
    p.setFont(GetSharedFont(SharedFont::Text));
    if (m_rightToLeft) {
        DrawRightToLeftText(PaintedText(), &p, client, TA_RIGHT);
        return;
    }
    const QString text = DecodeCodePage(PaintedText(), m_codePage);
    const QFontMetrics fm(p.font(), this);
    const int x = client.left + (client.Width() - fm.horizontalAdvance(text)) / 2;
    const int y = client.top + (client.Height() - fm.height()) / 2;
    p.setClipRect(client.ToQRect());
    // drawText takes the baseline, hence the ascent added to the centred top.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}
