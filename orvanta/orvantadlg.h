#pragma once
// The main window: a fixed 780 x 550 picture with seven drawn buttons, and the program-wide
// state of the link and of the logged-in user type.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

#include "orvanta/mainbuttons.h"
#include "orvanta/platform/dialogex.h"

inline constexpr UINT WM_CONFIG_MODE_ENTERED = 0x401;
inline constexpr UINT WM_CONFIG_MODE_REFUSED = 0x402;

inline constexpr int kMainClientWidth = 780;
inline constexpr int kMainClientHeight = 550;

// The version text of the program; the legal notice and the company name when asked for.
QString GetVersionTexts(QString* legalText, QString* companyText);

class COrvantaDlg : public CDialogEx {
    Q_OBJECT
public:
    explicit COrvantaDlg(QWidget* parent);
    ~COrvantaDlg() override;

    BOOL OnInitDialog() override;
    void OnCommand(int id) override;
    void OnCancel() override;
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool DestroyWindow() override;

    // Places the window at the saved position, or centres it when there is none on screen.
    void RestorePosition();
    // Recomputes the button states and the hover text from the cursor position.
    BOOL OnSetCursor();
    void LogIn(BOOL atStartup);
    void OnMonitor();
    void OnConnect();
    void OnConfig();
    LRESULT OnConfigModeEntered(WPARAM, LPARAM);
    LRESULT OnConfigModeRefused(WPARAM, LPARAM);
    void RunQuickConfigWizard();
    // True while the window is parked (hidden) for a modal child.
    bool IsParked() const { return m_bParked; }

    QIcon m_hIcon;
    bool m_bConnected = false;
    bool m_bLimitedAccess = false;
    QCursor m_hCursorArrow{Qt::ArrowCursor};
    QCursor m_hCursorHand{Qt::PointingHandCursor};
    QImage m_background;
    QImage m_buttonImages[kMainButtonCount][3];
    CRect m_rcButtons[kMainButtonCount];
    CRect m_rcHoverText[kMainButtonCount];
    int m_nButtonState[kMainButtonCount];
    QString m_strHoverText;
    int m_nUserType = 0;
    bool m_bFirstMove = true;
    BYTE m_nCharset;

protected:
    void OnPaint(QPainter& painter) override;
    void OnMouseMove(const QPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(const QPoint& point) override;
    void OnMove(const QPoint& topLeft) override;

private:
    void UpdateButtons(const QPoint& cursor);
    void DrawHoverText(QPainter& painter, int index);
    // Hides the window while a modal child runs, and brings it back where it was.
    void Park();
    void Unpark();
    int UserMode() const;

    bool m_bParked = false;
};
