#pragma once
// The main window: a fixed 780 x 550 picture with seven drawn buttons, and the program-wide
// state of the link and of the logged-in user type.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>

#include "orvanta/mainbuttons.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/resources.h"

inline constexpr UINT WM_CONFIG_MODE_ENTERED = 0x401;
inline constexpr UINT WM_CONFIG_MODE_REFUSED = 0x402;

// The upgrade menu's commands (32774 to 32780, one per upgrade target).
inline constexpr int IDC_UPGRADE_FIRST = 32774;
inline constexpr int IDC_UPGRADE_LAST = 32780;

struct PanelEventRecord;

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

    // Places the window at the saved position held wholly on the screen, or centres it when
    // there is none on screen.
    void RestorePosition();
    // Recomputes the button states and the hover text from the cursor position.
    BOOL OnSetCursor();
    void LogIn(BOOL atStartup);
    void OnMonitor();
    // Connects through the connection dialog when no link is open, else disconnects.
    void OnConnect();
    void OnUpgradeMenu();
    void OnUpgrade(UINT command);
    void OnAbout();
    void OnOptions();
    // The work of one panel event, on this window's thread.
    void OnPanelEventRecord(const PanelEventRecord& record);
    void OnConfig();
    LRESULT OnConfigModeEntered(WPARAM, LPARAM);
    LRESULT OnConfigModeRefused(WPARAM, LPARAM);
    void RunQuickConfigWizard();
    // True while the window is parked (hidden) for a modal child.
    bool IsParked() const { return m_bParked; }
    // True while ConnectToCP, DisconnectCP, an upgrade or the wait for the panel's answer to
    // a configuration-mode request runs (they dispatch window events while they wait).
    bool IsLinkBusy() const { return m_bLinkBusy; }
    // True once the log-in at the start was refused (the program ends on it).
    bool IsLogInRefused() const { return m_bLogInRefused; }

    // What happens to a disconnect asked for while the window is busy with the link.
    enum class PendingDisconnect {
        kPosted,    // posted again when the busy time ends
        kRunAtEnd,  // run at the end of the busy time, before the code after it
    };
    // Marks the window busy with the link for its life: no command runs meanwhile; when the
    // outermost one ends, a disconnect asked for meanwhile follows.
    class LinkBusyScope {
    public:
        explicit LinkBusyScope(COrvantaDlg* window,
                               PendingDisconnect pending = PendingDisconnect::kPosted);
        ~LinkBusyScope();
        LinkBusyScope(const LinkBusyScope&) = delete;
        LinkBusyScope& operator=(const LinkBusyScope&) = delete;

    private:
        COrvantaDlg* m_pWindow;
        bool m_bOuter;
        PendingDisconnect m_pending;
    };

    QIcon m_hIcon;
    bool m_bConnected = false;
    bool m_bLimitedAccess = false;
    // A configuration-mode request went out and has not ended yet: the panel has not answered
    // it, the library still waits for the answer, and the user has not given the wait up.
    bool m_bConfigModeAsked = false;
    QCursor m_hCursorArrow{Qt::ArrowCursor};
    QCursor m_hCursorHand{Qt::PointingHandCursor};
    CArtwork m_background;
    CArtwork m_buttonImages[kMainButtonCount][3];
    CRect m_rcButtons[kMainButtonCount];
    CRect m_rcHoverText[kMainButtonCount];
    int m_nButtonState[kMainButtonCount];
    QString m_strHoverText;
    int m_nUserType = 0;
    BYTE m_nCharset;

protected:
    bool event(QEvent* e) override;
    void OnPaint(QPainter& painter) override;
    void OnMouseMove(const QPoint& point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(const QPoint& point) override;
    void OnMove(const QPoint& topLeft) override;
    void OnDrawnButtonPressed(int command) override;
    void OnDrawnButtonFocus(int command, bool in) override;

private:
    void UpdateButtons(const QPoint& cursor);
    // A click or a key on button i (-1 for none): its command, when the button is on.
    void PressButton(int i);
    void DrawHoverText(QPainter& painter, int index);
    // Hides the window while a modal child runs, and brings it back where it was.
    void Park();
    void Unpark();
    int UserMode() const;
    void Connect();
    void Disconnect();
    void ShowCaption(const QString& connection);
    // The lost link: the warning (with the cause in the library's text of the loss), then the
    // disconnect.
    void OnConnectionLost(const QString& libraryText);
    // Sends IDCANCEL to a window until its modal run has ended (its first Cancel may only
    // close a tip or an in-place editor).
    static void CancelUntilEnded(CDialogEx* window);
    // One run of the upgrade export of the menu line kind with its progress box; its result.
    int RunUpgrade(int kind, const QString& path, int force);
    // The box of a failed upgrade. With mayForce a header that does not suit asks whether to
    // send the file anyway (true for Yes); any other failure is shown with OK.
    bool AskAfterFailedUpgrade(int result, bool mayForce);

    // Shows the wait box with Cancel until the panel's answer to the configuration-mode
    // request comes (returned: WM_CONFIG_MODE_ENTERED or WM_CONFIG_MODE_REFUSED), the user
    // cancels or the link is lost (0).
    UINT WaitForConfigAnswer();
    // True when the wait for the answer runs: it takes the answer, handled once it has ended.
    bool KeptForConfigWait(UINT answer);

    bool m_bParked = false;
    // The keys had moved the focus in the window when it was parked: it shows it again after.
    bool m_bParkedWithKeyboardFocus = false;
    bool m_bUpdatingButtons = false;
    bool m_bLogInRefused = false;
    bool m_bLinkBusy = false;
    bool m_bConfigAnswerWait = false;
    UINT m_nConfigAnswer = 0;
    bool m_bDisconnectPending = false;
    // While the wizard runs, or an editor stays open on edits after the link went, a
    // disconnect closes the link but leaves the configuration and the device lists they edit
    // as they are; their reset to the defaults waits for their end.
    void FinishPendingModelReset();
    bool m_bWizardRunning = false;
    bool m_bModelResetPending = false;
};
