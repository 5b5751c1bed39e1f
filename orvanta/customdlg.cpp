/*
 * A dialog base that paints a plain background with coloured bands and matches its child controls
 * to whatever lies behind them. Derived dialogs set colours and add bands; each background erase
 * then fills the window and recolours the controls. The Next and Previous buttons store the fields
 * and end the dialog with their own id as its result.
 */
#include "orvanta/customdlg.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

CCustomDlg::CCustomDlg(UINT templateId, QWidget* parent)
    : CDialogEx(parent), m_nTemplate(templateId) {}

bool CCustomDlg::AddBand(int x, int y, int cx, int cy) {
    if (m_nBands >= kMaxBands)
        return false;
    // The band is given by its size but kept by its edges, in the dialog's client coordinates.
    m_rcBands[m_nBands++] = CRect(x, y, x + cx, y + cy);
    return true;
}

// An index without a band gives an empty rectangle.
void CCustomDlg::GetBand(int index, CRect* rect) const {
    if (!rect)
        return;
    *rect = index >= 0 && index < m_nBands ? m_rcBands[index] : CRect();
}

void CCustomDlg::SetColors(COLORREF background, COLORREF band) {
    m_clrBackground = background;
    m_clrBand = band;
}

void CCustomDlg::OnNext() {
    // The controls' contents are fetched before the dialog ends, so the caller finds the entered
    // values in the members.
    UpdateData(TRUE);
    EndDialog(IDC_NEXT);
}

void CCustomDlg::OnPrev() {
    UpdateData(TRUE);
    EndDialog(IDC_PREV);
}

void CCustomDlg::OnCommand(int id) {
    if (id == IDC_NEXT)
        OnNext();
    else if (id == IDC_PREV)
        OnPrev();
    else
        CDialogEx::OnCommand(id);
}

bool CCustomDlg::OnEraseBkgnd(QPainter& painter) {
    FillBackground(painter, GetClientRect());
    return true;
}

void CCustomDlg::FillBackground(QPainter& painter, const CRect& client) {
    // The colours behind labels and buttons are taken once, at the first paint; a later SetColors
    // changes the window and band fills but not these.
    if (!m_bBrushesMade) {
        m_bBrushesMade = true;
        m_clrBrushBackground = m_clrBackground;
        m_clrBrushBand = m_clrBand;
    }
    painter.fillRect(client.ToQRect(), ToQColor(m_clrBackground));
    for (int i = 0; i < m_nBands; ++i)
        painter.fillRect(m_rcBands[i].ToQRect(), ToQColor(m_clrBand));
    ApplyControlColours();
}

CCustomDlg::ControlColours CCustomDlg::GetControlColours(const QWidget* control) const {
    const bool staticKind = qobject_cast<const QLabel*>(control) ||
                            qobject_cast<const QAbstractButton*>(control) ||
                            qobject_cast<const QGroupBox*>(control);
    // Anything that is not a label, button or group box counts as an input field and has fixed
    // colours, wherever it lies.
    if (!staticKind)
        return {ToQColor(kControlText), ToQColor(kControlBackground), true};
    const CRect rc(control->geometry());
    for (int i = 0; i < m_nBands; ++i) {
        CRect overlap;
        // Touching a band in part is enough, and where bands overlap the one added first decides.
        if (overlap.IntersectRect(rc, m_rcBands[i]))
            return {ToQColor(kBandText), ToQColor(m_clrBrushBand), false};
    }
    return {ToQColor(kBackgroundText), ToQColor(m_clrBrushBackground), false};
}

void CCustomDlg::ApplyControlColours() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A window opened over this one (the desktop's file dialog, a box) is not a control of
        // it: it keeps the colours it was given, the desktop's where none.
        if (child->isWindow())
            continue;
        if (qobject_cast<QPushButton*>(child))
            continue;  // push buttons keep the style's look
        const ControlColours c = GetControlColours(child);
        QPalette pal = child->palette();
        if (c.input) {
            // The pale fill and the dark text that goes with it, whatever the desktop's palette;
            // a disabled control's text is grey.
            pal.setColor(QPalette::Base, c.fill);
            pal.setColor(QPalette::Button, c.fill);
            for (QPalette::ColorRole role :
                 {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
                pal.setColor(role, c.text);
                // Must follow the line above, which sets the role for all states, the disabled one
                // included.
                pal.setColor(QPalette::Disabled, role, ToQColor(kDisabledControlText));
            }
        } else {
            // Check boxes fill with the button role, labels with the window role.
            pal.setColor(QPalette::Window, c.fill);
            pal.setColor(QPalette::Button, c.fill);
            pal.setColor(QPalette::WindowText, c.text);
            pal.setColor(QPalette::ButtonText, c.text);
            // Without this Qt would not paint the window colour behind a label.
            child->setAutoFillBackground(true);
        }
        // This runs during painting, and a new palette asks for another repaint; setting it only
        // when it differs keeps the painting from going on without end.
        if (pal != child->palette())
            child->setPalette(pal);
    }
}
