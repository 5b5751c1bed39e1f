/*
 * Builds a frameless dialog from one picture with a text label laid over it. The constructor loads
 * the picture and creates the label, OnInitDialog fits the box to the picture and moves the label
 * to its final place, and the background paint draws the picture over the whole client area.
 * DoDataExchange carries m_strText to the label and back.
 */
#include "orvanta/aboutdlg.h"

#include <QLabel>
#include <QPainter>

#include "orvanta/platform/resources.h"

QString RewriteLegalNotice(const QString& legal, const QString& company) {
    const qsizetype by = legal.indexOf(QLatin1String("by "));
    const qsizetype all = legal.indexOf(QLatin1String(". All"));
    // With "(C) by Foo. All rights" and company "Bar", by is 4 and all is 10: left(7) keeps "(C)
    // by ", mid(12) starts at "All", and the result is "(C) by Bar", a line break and "All
    // rights". The old name and its full stop drop out.
    if (by >= 0 && all >= 0)
        return legal.left(by + 3) + company + QLatin1Char('\n') + legal.mid(all + 2);
    QString text = legal;
    text.replace(QLatin1String(". All"), QLatin1String(".\nAll"));
    return text;
}

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogEx(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetDialogFont(QStringLiteral("Arial Rounded MT Bold"), 9);
    SetTemplateSize(247, 191);
    m_picture = CArtwork(142);
    m_ctlText = new QLabel;
    m_ctlText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_ctlText->setWordWrap(true);
    m_ctlText->setTextFormat(Qt::PlainText);
    // Printed straight on the picture, in black.
    QPalette pal = m_ctlText->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_ctlText->setPalette(pal);
    m_ctlText->setAutoFillBackground(false);
    // Clicks on the text close the box like clicks on the picture.
    m_ctlText->setAttribute(Qt::WA_TransparentForMouseEvents);
    AddControl(IDC_ABOUT_TEXT, m_ctlText, 7, 132, 161, 52);
}

void CAboutDlg::DoDataExchange(bool save) {
    if (save)
        m_strText = m_ctlText->text();
    else
        m_ctlText->setText(m_strText);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // The box is frameless here, so it is exactly the picture's size.
    const QSize picture = m_picture.Size();
    setFixedSize(picture);
    CenterWindow();
    // Replaces the place given in the constructor, as the picture's size decides it: 400 x 300
    // gives the rectangle from (10, 250) to (300, 300).
    MoveControl(IDC_ABOUT_TEXT,
                CRect(10, picture.height() - 50, picture.width() * 3 / 4, picture.height()));
    return TRUE;
}

bool CAboutDlg::OnEraseBkgnd(QPainter& painter) {
    painter.drawImage(GetClientRect().ToQRect(), m_picture.For(painter));
    return true;
}

void CAboutDlg::OnLButtonUp(const QPoint&) {
    OnCancel();
}
