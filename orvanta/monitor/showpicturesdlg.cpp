/*
 * Shows camera pictures from files, one at a time, with drawn buttons to step, play and save. The
 * caller sets the zone, count, picture size and file name before DoModal, because OnInitDialog
 * sizes the window and lays everything out from them just once. Button clicks are posted as
 * commands to OnCommand, and both stepping and the slide show timer go through ShowPicture.
 * m_nCurrentPicture counts from 0, while file numbers and the counter shown count from 1.
 */
#include "orvanta/monitor/showpicturesdlg.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

#include "orvanta/fileboxes.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/savedialog.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/platform/resources.h"
#include "orvanta/uiservices.h"

// Places are measured from the window's right and bottom edges, so one table serves both window
// sizes. In a window of 346 x 330, the save button's left top corner is at 296, 288. Only the play
// row has two different artwork positions, so only its look changes with the slide show. It must
// stay row 3, which OnCommand repaints by number.
const PictureButton PictureButtons[kPictureButtonCount] = {
    {192, 0, 192, 0, 50, 42, 32, 32, IDC_PICTURE_SAVE},
    {160, 0, 160, 0, 210, 42, 32, 32, IDC_PICTURE_FIRST},
    {96, 0, 96, 0, 180, 42, 32, 32, IDC_PICTURE_PREVIOUS},
    {0, 0, 32, 0, 150, 42, 32, 32, IDC_PICTURE_PLAY},
    {64, 0, 64, 0, 120, 42, 32, 32, IDC_PICTURE_NEXT},
    {128, 0, 128, 0, 90, 42, 32, 32, IDC_PICTURE_LAST},
};

namespace {

// The client area of the template; pictures of 320 x 240 fit it as it is.
constexpr int kTemplateWidth = 346;
constexpr int kTemplateHeight = 330;
constexpr int kLabelHeight = 16;

QLabel* Label(Qt::Alignment align) {
    auto* label = new QLabel;
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

}  // namespace

CShowPicruresDlg::CShowPicruresDlg(QWidget* parent) : CCustomDlg(1114, parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The layout is made once for the window's size (LayOut), so the window keeps that size.
    setFixedSize(kTemplateWidth, kTemplateHeight);
    // The labels start at the top; LayOut keeps their left, right and height and moves them to the
    // bottom.
    AddControlPixels(IDC_ZONE_WORD, Label(Qt::AlignRight), CRect(10, 0, 70, kLabelHeight));
    AddControlPixels(IDC_ZONE_NUMBER, Label(Qt::AlignHCenter), CRect(72, 0, 100, kLabelHeight));
    AddControlPixels(IDC_PICTURE_WORD, Label(Qt::AlignRight), CRect(104, 0, 164, kLabelHeight));
    AddControlPixels(IDC_PICTURE_COUNTER, Label(Qt::AlignHCenter),
                     CRect(166, 0, 226, kLabelHeight));
    SetDlgItemText(IDC_PICTURE_WORD, QStringLiteral("Picture"));
    m_buttons = CArtwork(139);
}

BOOL CShowPicruresDlg::OnInitDialog() {
    CCustomDlg::OnInitDialog();
    // m_nZone counts from 1, the configuration's names from 0.
    const QString name = DecodeUi(ZoneName(m_nZone - 1));
    setWindowTitle(DecodeUi(UiText(178)).replace(QStringLiteral("%s"), name));
    SetDlgItemText(IDC_ZONE_WORD, DecodeUi(Without(PanelText(95), "%d").trimmed()));
    // A picture needs 22 pixels more in width and 82 in height. For 320 that is 342, which fits
    // the 346 of the template; for 640 the window grows to 662 x 562.
    if (width() < m_nPictureWidth + 2 + 20) {
        setFixedSize(m_nPictureWidth + 2 + 20, m_nPictureHeight + 2 + 80);
        CenterWindow();
    }
    // The order matters: LayOut reads the final window size, and AddButtonHolders needs the
    // rectangles LayOut computes.
    LayOut();
    AddButtonHolders();
    LoadPicture(m_nCurrentPicture);
    return TRUE;
}

void CShowPicruresDlg::AddButtonHolders() {
    // What each button is called to a screen reader, by row.
    const QString names[kPictureButtonCount] = {
        QStringLiteral("Save"), InterfaceText(142), InterfaceText(143),
        InterfaceText(141),     InterfaceText(144), InterfaceText(145)};
    // Holders are added in tab order, not table order, and a command that already has a control
    // gets no second one.
    for (int row : kPictureButtonTabOrder)
        if (row < LaidOutButtons() && !GetDlgItem(PictureButtons[row].command))
            AddDrawnButton(PictureButtons[row].command, m_rcButtons[row], names[row]);
}

void CShowPicruresDlg::LayOut() {
    const int cw = width(), ch = height();
    // Centred across, 15 pixels from the top: a 320 x 240 picture in a 346 wide window spans 13 to
    // 333 and 15 to 255.
    m_rcPicture = CRect((cw - m_nPictureWidth) / 2, 15,
                        (cw - m_nPictureWidth) / 2 + m_nPictureWidth, 15 + m_nPictureHeight);
    AddBand(0, 0, cw, m_rcPicture.bottom + 10);
    for (int id : {IDC_PICTURE_WORD, IDC_PICTURE_COUNTER, IDC_ZONE_WORD, IDC_ZONE_NUMBER}) {
        const CRect r = GetControlRect(id);
        MoveControl(id, CRect(r.left, ch - 10 - r.Height(), r.right, ch - 10));
    }
    for (int i = 0; i < LaidOutButtons(); ++i) {
        const PictureButton& b = PictureButtons[i];
        m_rcButtons[i] = CRect(cw - b.fromRight, ch - b.fromBottom, cw - b.fromRight + b.width,
                               ch - b.fromBottom + b.height);
    }
    // With a single picture, a counter would tell nothing.
    if (m_nPictureCount == 1) {
        ShowDlgItem(IDC_PICTURE_WORD, false);
        ShowDlgItem(IDC_PICTURE_COUNTER, false);
    }
}

QString CShowPicruresDlg::PictureFileName(int number) const {
    if (!m_bNumberedFiles)
        return m_strFileFormat;
    QString name = m_strFileFormat;
    // Number 3 becomes "03"; numbers above 99 keep all their digits.
    return name.replace(QStringLiteral("%02d"), QString::number(number).rightJustified(2, '0'));
}

void CShowPicruresDlg::LoadPicture(int index) {
    const QString name = PictureFileName(index + 1);
    if (!QFileInfo::exists(name))
        return;  // the previous picture stays
    QImage image(name);
    // A file that cannot be decoded leaves the previous picture in place, but the labels below
    // still move on.
    if (!image.isNull())
        m_picture = image;
    SetDlgItemText(IDC_ZONE_NUMBER, QString::number(m_nZone).rightJustified(2, '0'));
    SetDlgItemText(IDC_PICTURE_COUNTER,
                   QStringLiteral("%1 (%2)").arg(index + 1).arg(m_nPictureCount));
}

void CShowPicruresDlg::ShowPicture(int index) {
    // Set before loading and kept even if the file is missing, so the slide show passes a gap
    // instead of stopping at it.
    m_nCurrentPicture = index;
    LoadPicture(index);
    repaint(m_rcPicture.ToQRect());
}

CRect CShowPicruresDlg::GetButtonRect(int row) const {
    // Rows that are not laid out have no valid rectangle, so they get an empty one.
    return row >= 0 && row < LaidOutButtons() ? m_rcButtons[row] : CRect();
}

int CShowPicruresDlg::ButtonAt(const QPoint& point) const {
    for (int i = 0; i < LaidOutButtons(); ++i)
        if (m_rcButtons[i].PtInRect(point))
            return i;
    return -1;
}

void CShowPicruresDlg::OnPaint(QPainter& painter) {
    for (int i = 0; i < LaidOutButtons(); ++i) {
        const PictureButton& b = PictureButtons[i];
        const QPoint source = m_bSlideShow ? QPoint(b.onX, b.onY) : QPoint(b.offX, b.offY);
        DrawArtPart(painter, m_rcButtons[i].ToQRect(), m_buttons.For(painter),
                    QRect(source, QSize(32, 32)));
    }
    // The source has the size the caller announced, so a larger image is cropped to its left top
    // part, not shrunk.
    if (!m_picture.isNull())
        painter.drawImage(m_rcPicture.ToQRect(), m_picture,
                          QRect(0, 0, m_nPictureWidth, m_nPictureHeight));
}

void CShowPicruresDlg::OnMouseMove(const QPoint& point) {
    // The hand cursor belongs to the main dialog; without that dialog the normal cursor stays.
    const bool hand = IsWindowEnabled() && ButtonAt(point) >= 0;
    if (hand && g_pMainDlg)
        setCursor(g_pMainDlg->m_hCursorHand);
    else
        unsetCursor();
}

void CShowPicruresDlg::OnLButtonUp(const QPoint& point) {
    const int row = ButtonAt(point);
    if (row >= 0)
        PostCommand(this, PictureButtons[row].command);
}

void CShowPicruresDlg::OnCommand(int id) {
    const int last = m_nPictureCount - 1;
    switch (id) {
        case IDC_PICTURE_FIRST:
            // At either end the step commands do nothing, which spares a reload and repaint of the
            // same picture.
            if (m_nCurrentPicture > 0)
                ShowPicture(0);
            break;
        case IDC_PICTURE_PREVIOUS:
            if (m_nCurrentPicture > 0)
                ShowPicture(m_nCurrentPicture - 1);
            break;
        case IDC_PICTURE_NEXT:
            if (m_nCurrentPicture < last)
                ShowPicture(m_nCurrentPicture + 1);
            break;
        case IDC_PICTURE_LAST:
            if (m_nCurrentPicture < last)
                ShowPicture(last);
            break;
        case IDC_PICTURE_PLAY:
            if (m_bSlideShow) {
                KillTimer(1);
            } else {
                // Called directly so the first step comes at once; the timer's own first tick is a
                // second away.
                OnTimer(1);
                SetTimer(1, 1000);
            }
            // The flag must change before the repaint, since OnPaint picks the play button's
            // artwork by it.
            m_bSlideShow = !m_bSlideShow;
            repaint(m_rcButtons[3].ToQRect());
            break;
        case IDC_PICTURE_SAVE:
            OnSave();
            break;
        default:
            CCustomDlg::OnCommand(id);
    }
}

void CShowPicruresDlg::OnTimer(int id) {
    // After the last picture the show starts again at the first: with 4 pictures, index 3 is
    // followed by 0.
    if (id == 1)
        ShowPicture(m_nCurrentPicture < m_nPictureCount - 1 ? m_nCurrentPicture + 1 : 0);
}

void CShowPicruresDlg::OnSave() {
    FileDialogRequest request;
    request.owner = this;
    request.filters =
        QStringList{QStringLiteral("JPEG file (*.jpg)"), QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("jpg");
    request.directory = UserFilesFolder();
    // Zone 5 at index 0 proposes "Zone5.Pict1.jpg".
    request.proposedName =
        QStringLiteral("Zone%1.Pict%2.jpg").arg(m_nZone).arg(m_nCurrentPicture + 1);
    const QString path = RunSaveFileDialog(request);
    const QString source = PictureFileName(m_nCurrentPicture + 1);
    // An empty path means no file was chosen; this case and a missing source end without a
    // message.
    if (path.isEmpty() || !QFileInfo::exists(source))
        return;
    QFile picture(source);
    if (!picture.open(QIODevice::ReadOnly)) {
        // The box names the target, so the cause carries the source's name to show which file
        // failed.
        ShowCannotCreate(this, path, QStringLiteral("%1: %2").arg(source, picture.errorString()));
        return;
    }
    // The file's own bytes are copied, so the picture is not encoded again and loses no quality.
    // They are all in memory before writing starts, so choosing the source itself as the target
    // does not cut off the reading.
    const QByteArray bytes = picture.readAll();
    SaveWholeFile(this, path, {bytes.constData(), size_t(bytes.size())});
}
