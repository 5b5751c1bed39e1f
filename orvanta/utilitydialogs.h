#pragma once
// The please-wait box and the progress box that a window shows while it waits for the link.
// Both are created on the heap by their owner, shown with ShowModeless and closed by the
// owner (DestroyWindow, then delete); neither closes itself.

#include <QImage>
#include <QString>

#include "orvanta/customdlg.h"

class QProgressBar;

// Set by a wait box when its Cancel is used; the owner clears it before opening the box.
extern bool WaitBoxCancelled;

inline constexpr int IDC_WAIT_TEXT = 1005;
inline constexpr int IDC_PROGRESS_BAR = 1002;
inline constexpr int IDC_PROGRESS_PERCENT = 1037;

class CWaitDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget* parent);

    virtual void ShowModeless();
    void ShowPicture(const QString& path);
    bool HasPicture() const { return !m_picture.isNull(); }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnTimer(int id) override;
    void DoDataExchange(bool save) override;

    QString m_strText = QStringLiteral("Please wait...");
    bool m_bCancel = false;
    int m_nPictureWidth = 320;
    int m_nPictureHeight = 240;
    QWidget* m_pParent;
    bool m_bPictureShown = false;

protected:
    bool OnEraseBkgnd(QPainter& painter) override;
    void OnPaint(QPainter& painter) override;

private:
    void PlaceCancel();

    QImage m_picture;
    bool m_bFirstPaint = true;
    QPoint m_ptPicture;
};

class CProgressDlg : public CCustomDlg {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* parent);

    virtual BOOL ShowModeless();
    void SetRange(int lower, int upper);
    void SetPos(int pos, int percent);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void DoDataExchange(bool save) override;

    QProgressBar* m_ctlProgress;
    QString m_strText;
    QString m_strPercent;
    QWidget* m_pParent;
};
