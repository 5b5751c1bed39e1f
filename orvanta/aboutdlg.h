#pragma once
// The About box: the About picture with the program's version and legal notice printed over
// its lower left part; a click anywhere or Esc closes it.

#include <QImage>
#include <QString>

#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/resources.h"

class QLabel;

inline constexpr int IDC_ABOUT_TEXT = 1077;

// The legal notice as the About box shows it: with both "by " and ". All" in it, the text up
// to and including "by ", the company name, a line break and the text from "All" on;
// otherwise each ". All" becomes ".\nAll".
QString RewriteLegalNotice(const QString& legal, const QString& company);

class CAboutDlg : public CDialogEx {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(bool save) override;

    CArtwork m_picture;
    QString m_strText;
    QLabel* m_ctlText;

protected:
    bool OnEraseBkgnd(QPainter& painter) override;
    void OnLButtonUp(const QPoint& point) override;
};
