// The configuration dialog's drawing and drawn buttons: the logo, the four buttons from their
// strip (normal, hot, off), the page title, the hot button and hand cursor under the mouse,
// and the commands the buttons post.

#include <QCursor>
#include <QPainter>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/platform/resources.h"
#include "orvanta/sharedfonts.h"

namespace {

constexpr COLORREF kTitleBackground = 0x754E2C;
constexpr unsigned kHebrew = 2;

// The strip row of a state: 1 normal (row 0), 2 hot (row 1), 0 off (row 2).
int StripRow(int state) {
    return state == 2 ? 1 : state == 0 ? 2 : 0;
}

}  // namespace

void CConfigModeDlg::OnPaint(QPainter& painter) {
    // The background was filled by the erase step; Qt's backing store buffers the window.
    painter.drawImage(QRect(5, 0, 240, 100), m_logoImage.For(painter));
    for (int i = 0; i < kConfigButtonCount; ++i)
        DrawArtPart(painter, m_buttonRects[i].ToQRect(), m_buttonImages.For(painter),
                    QRect(kConfigButtonSize * i, kConfigButtonSize * StripRow(m_buttonStates[i]),
                          kConfigButtonSize, kConfigButtonSize));
}

// A title longer than its place ends in an ellipsis where it is cut; TitleTip holds it whole.
void CConfigModeDlg::DrawTitle(QPainter& painter, const CRect& rect) const {
    painter.fillRect(rect.ToQRect(), ToQColor(kTitleBackground));
    painter.setFont(GetSharedFont(SharedFont::Bold16));
    painter.setPen(Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(painter.font(), painter.device());
    if (GetInterfaceLanguage() == kHebrew) {
        DrawRightToLeftText(FitRightToLeftText(m_pageTitle, fm, TitleRoom(rect)), &painter, rect,
                            TA_LEFT);
        return;
    }
    const QString text =
        FitText(DecodeCodePage(m_pageTitle, CodePageForLanguage(int(GetInterfaceLanguage()))), fm,
                TitleRoom(rect));
    const int top = rect.top + (rect.Height() - fm.height()) / 2;
    painter.setClipRect(rect.ToQRect());
    painter.drawText(QRect(rect.left + 2, top, std::max(0, rect.Width() - 2), fm.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
}

int CConfigModeDlg::TitleRoom(const CRect& rect) {
    return rect.Width() - 2 * kRightToLeftMargin;
}

QString CConfigModeDlg::TitleTip(const CRect& rect, const QPaintDevice* device) const {
    const QFontMetrics fm(GetSharedFont(SharedFont::Bold16), device);
    if (GetInterfaceLanguage() == kHebrew)
        return RightToLeftTextCut(m_pageTitle, fm, TitleRoom(rect))
                   ? RightToLeftWholeTextTip(m_pageTitle, CodePageForLanguage(kHebrew))
                   : QString();
    const QString text =
        DecodeCodePage(m_pageTitle, CodePageForLanguage(int(GetInterfaceLanguage())));
    return TextCut(text, fm, TitleRoom(rect)) ? WholeTextTip(text) : QString();
}

// Send needs the link; the file commands work without.
bool CConfigModeDlg::IsButtonOn(int i) const {
    return i != 3 || PanelConnected();
}

int CConfigModeDlg::ButtonOfCommand(int command) {
    for (int i = 0; i < kConfigButtonCount; ++i)
        if (kConfigButtonCommands[i] == command)
            return i;
    return -1;
}

void CConfigModeDlg::UpdateButtonStates(const QPoint& cursor) {
    const bool enabled = IsWindowEnabled() && isEnabled();
    int pointed = -1;
    for (int i = 0; i < kConfigButtonCount && enabled; ++i)
        if (m_buttonRects[i].PtInRect(cursor))
            pointed = i;
    // With the pointer on no button, the one the keys are on is hot.
    const int hovered =
        pointed >= 0 || !enabled ? pointed : ButtonOfCommand(KeyboardFocusedButton());
    bool changed = false;
    for (int i = 0; i < kConfigButtonCount; ++i) {
        const int state = !IsButtonOn(i) ? 0 : i == hovered ? 2 : 1;
        EnableDrawnButton(kConfigButtonCommands[i], state != 0);
        if (state != m_buttonStates[i]) {
            m_buttonStates[i] = state;
            update(m_buttonRects[i].ToQRect());
            changed = true;
        }
    }
    if (changed)
        repaint();
    if (pointed >= 0 && m_buttonStates[pointed] != 0 && g_pMainDlg)
        setCursor(g_pMainDlg->m_hCursorHand);
    else
        unsetCursor();
}

void CConfigModeDlg::OnMouseMove(const QPoint& point) {
    UpdateButtonStates(point);
}

void CConfigModeDlg::OnMouseLeave() {
    UpdateButtonStates(QPoint(-1, -1));
}

void CConfigModeDlg::OnLButtonUp(const QPoint& point) {
    for (int i = 0; i < kConfigButtonCount; ++i) {
        if (m_buttonRects[i].PtInRect(point)) {
            if (m_buttonStates[i] != 0)
                PostCommand(this, kConfigButtonCommands[i]);
            return;
        }
    }
}

void CConfigModeDlg::OnDrawnButtonPressed(int command) {
    const int i = ButtonOfCommand(command);
    if (i >= 0 && IsButtonOn(i))
        PostCommand(this, command);
}

// The keys on a button: it turns hot, and its tip names it.
void CConfigModeDlg::OnDrawnButtonFocus(int command, bool in) {
    UpdateButtonStates(mapFromGlobal(QCursor::pos()));
    const int i = ButtonOfCommand(command);
    if (!in || i < 0 || KeyboardFocusedButton() != command)
        return;
    const CRect& r = m_buttonRects[i];
    const QPoint at = mapToGlobal(QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
    m_buttonTips.ShowToolAtPoint(&at, this, UINT(i + 1));
}
