/*
 * Builds two modeless boxes over the shared dialog base: one with a text, an optional Cancel and
 * an optional picture, the other with a text, a bar and a percent label. Their texts live in
 * members that DoDataExchange writes to the labels or reads back. Cancel in the wait box closes
 * nothing; it raises WaitBoxCancelled for the owner to read. The wait box grows at run time, for
 * the button and for the first picture, and its controls are placed again by pixel.
 */
#include "orvanta/utilitydialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include "orvanta/interfacetexts.h"

bool WaitBoxCancelled = false;

namespace {

QLabel* CentredLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

CWaitDlg::CWaitDlg(QWidget* parent) : CCustomDlg(1113, parent), m_pParent(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetDialogFont(QStringLiteral("Tahoma"), 11);
    SetTemplateSize(236, 22);
    AddControl(IDC_WAIT_TEXT, CentredLabel(m_strText), 0, 6, 235, 11);
    // Hidden from the start; OnInitDialog brings it up when m_bCancel is set, so the owner sets
    // that flag before showing the box.
    AddControl(IDCANCEL, new QPushButton(QStringLiteral("Cancel")), 183, 6, 50, 14)->hide();
    SetDefaultButton(IDOK);
}

void CWaitDlg::ShowModeless() {
    CreateModeless(true);
}

BOOL CWaitDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    CenterWindow();
    if (!m_bCancel)
        return TRUE;
    // Room for the button, which PlaceCancel measures from the bottom edge: a box 60 high becomes
    // 110, with Cancel from 54 to 90. The new height calls for centring again.
    setFixedSize(width(), height() + 50);
    CenterWindow();
    PlaceCancel();
    EnableDlgItem(IDCANCEL, false);
    SetTimer(1, 5000);
    return TRUE;
}

void CWaitDlg::PlaceCancel() {
    MoveControl(IDCANCEL, CRect(width() / 2 - 40, height() - 56, width() / 2 + 40, height() - 20));
    ShowDlgItem(IDCANCEL, true);
}

void CWaitDlg::OnTimer(int id) {
    if (id == 1)
        EnableDlgItem(IDCANCEL, true);
}

void CWaitDlg::OnCancel() {
    // Esc and the close request do what the Cancel button does, and only once it is usable.
    if (!m_bCancel || !GetDlgItem(IDCANCEL)->isEnabled())
        return;
    // Without the picture HasPicture answers false; the box itself stays open until its owner
    // destroys it.
    m_picture = QImage();
    WaitBoxCancelled = true;
}

void CWaitDlg::DoDataExchange(bool save) {
    if (save)
        m_strText = GetDlgItemText(IDC_WAIT_TEXT);
    else
        SetDlgItemText(IDC_WAIT_TEXT, m_strText);
}

void CWaitDlg::ShowPicture(const QString& path) {
    if (!m_bPictureShown) {
        // The box grows only at the first picture: with the default 320 by 240 it becomes at least
        // 340 wide and 250 higher. Cancel then has to follow the bottom edge, and its enabled
        // state is carried over so that the move does not cut the five seconds short.
        const int w = std::max(width(), m_nPictureWidth + 20);
        setFixedSize(w, height() + m_nPictureHeight + 10);
        CenterWindow();
        m_bPictureShown = true;
        update();
        if (m_bCancel) {
            const bool enabled = GetDlgItem(IDCANCEL)->isEnabled();
            PlaceCancel();
            EnableDlgItem(IDCANCEL, enabled);
        }
    }
    const QFileInfo file(path);
    if (file.exists() && file.isReadable() && file.isWritable()) {
        // A file that fails the test above leaves the earlier picture in place; one that passes
        // but cannot be decoded replaces it with a null image, which OnPaint skips.
        QImage image(path);
        m_picture = image;
        update();
    }
}

bool CWaitDlg::OnEraseBkgnd(QPainter&) {
    return true;
}

void CWaitDlg::OnPaint(QPainter& painter) {
    if (m_bFirstPaint) {
        // The picture's place is fixed at the first paint: under the text, centred in the
        // widest the box can become.
        m_bFirstPaint = false;
        // The same width as in ShowPicture, so the place holds whether the first paint comes
        // before or after the growth: a box 300 wide gives 340 and a left edge of 10.
        const int bitmapWidth = std::max(width(), m_nPictureWidth + 20);
        m_ptPicture =
            QPoint((bitmapWidth - m_nPictureWidth) / 2, GetControlRect(IDC_WAIT_TEXT).bottom + 10);
    }
    FillBackground(painter, GetClientRect());
    if (m_bPictureShown && !m_picture.isNull()) {
        painter.drawImage(QRect(m_ptPicture, QSize(m_nPictureWidth, m_nPictureHeight)), m_picture,
                          QRect(0, 0, m_nPictureWidth, m_nPictureHeight));
    }
}

CProgressDlg::CProgressDlg(QWidget* parent) : CCustomDlg(143, parent), m_pParent(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    SetDialogFont(QStringLiteral("Tahoma"), 9);
    SetTemplateSize(271, 49);
    setWindowTitle(QStringLiteral("Process in progress..."));
    AddControl(IDC_WAIT_TEXT, CentredLabel(QString()), 7, 7, 255, 22);
    m_ctlProgress = new QProgressBar;
    m_ctlProgress->setTextVisible(false);
    AddControl(IDC_PROGRESS_BAR, m_ctlProgress, 8, 33, 227, 9);
    AddControl(IDC_PROGRESS_PERCENT, CentredLabel(QStringLiteral("100%")), 240, 33, 23, 9);
}

BOOL CProgressDlg::ShowModeless() {
    CreateModeless(false);
    AddBand(0, 0, width(), GetControlRect(IDC_WAIT_TEXT).bottom);
    CenterWindow();
    show();
    return TRUE;
}

BOOL CProgressDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    setWindowTitle(InterfaceText(197));
    return TRUE;
}

void CProgressDlg::SetRange(int lower, int upper) {
    m_ctlProgress->setRange(lower, upper);
}

// The caller works out percent itself; it is not derived from pos. The bar is repainted at once,
// as the caller may be too busy to return to the event loop, and UpdateData also brings out a
// changed m_strText.
void CProgressDlg::SetPos(int pos, int percent) {
    m_strPercent = QStringLiteral("%1%").arg(percent);
    m_ctlProgress->setValue(pos);
    m_ctlProgress->repaint();
    UpdateData(FALSE);
}

void CProgressDlg::DoDataExchange(bool save) {
    if (save) {
        m_strText = GetDlgItemText(IDC_WAIT_TEXT);
        m_strPercent = GetDlgItemText(IDC_PROGRESS_PERCENT);
    } else {
        SetDlgItemText(IDC_WAIT_TEXT, m_strText);
        SetDlgItemText(IDC_PROGRESS_PERCENT, m_strPercent);
    }
}
