#pragma once
// The window base every window of the program derives from: a top-level dialog window with a
// modal run of its own, commands by control id, window messages by number, timers by id,
// controls placed in dialog units and painting through two overridable steps.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "orvanta/platform/crect.h"
#include "orvanta/platform/drawnbutton.h"
#include "orvanta/platform/userinput.h"
#include "orvanta/platform/wintypes.h"

class QAbstractButton;
class QBasicTimer;
class QEventLoop;
class QPainter;

class CDialogEx : public QWidget {
    Q_OBJECT
public:
    explicit CDialogEx(QWidget* parent = nullptr);
    ~CDialogEx() override;

    // Runs the window modally: OnInitDialog, show, a nested event loop until EndDialog.
    // Returns the code given to EndDialog.
    int DoModal();
    // Creates the window modeless: OnInitDialog, then show unless hidden by the template.
    bool CreateModeless(bool show = true);
    // Ends a modal run with the code (or hides a modeless window).
    void EndDialog(int result);
    // Hides the window for good; the owner deletes the object.
    virtual bool DestroyWindow();
    // Ends the message boxes, file dialogs, menus and modal windows shown over this window, and
    // those shown over them, as if the user had cancelled each.
    void CancelOwnedWindows();
    bool IsRunning() const { return m_pLoop != nullptr; }
    // True once EndDialog has been called for the current run.
    bool IsEnded() const { return m_bEnded; }
    bool IsWindowCreated() const { return m_bCreated; }
    int GetResult() const { return m_nResult; }

    // Puts the members into the controls (UpdateData(FALSE)); subclasses call it first.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // WM_COMMAND: a button click, a key that stands for a button, or a posted command.
    virtual void OnCommand(int id);
    // WM_NOTIFY from a control.
    virtual LRESULT OnNotify(const NMHDR*) { return 0; }
    // Every message sent or posted to the window; WM_COMMAND and WM_NOTIFY are dispatched here.
    virtual LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    // Timers by id; setting a running id restarts it.
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool IsTimerActive(int id) const;
    virtual void OnTimer(int) {}

    // Controls by the template's ids.
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* DlgItem(int id) const {
        return qobject_cast<T*>(GetDlgItem(id));
    }
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;
    void EnableDlgItem(int id, bool enable);
    void ShowDlgItem(int id, bool show);

    // Data exchange between the controls and the members; save = controls to members.
    // UpdateData(TRUE) is FALSE when a control's value was refused (FailDataExchange).
    virtual void DoDataExchange(bool) {}
    BOOL UpdateData(BOOL save = TRUE);
    // Refuses the running exchange: the message was shown and the focus is on the control.
    void FailDataExchange() { m_bExchangeFailed = true; }
    bool IsDataExchangeFailed() const { return m_bExchangeFailed; }

    // Template: the dialog font, its base units and the conversion of dialog units to pixels.
    void SetDialogFont(const QString& face, int points);
    QSize DialogBaseUnits() const { return m_baseUnits; }
    CRect MapDialogRect(const CRect& dialogUnits) const;
    // Client size of the template, in dialog units. The window keeps that size: the user can
    // neither resize nor maximise it; a dialog that grows sets its new size with setFixedSize.
    void SetTemplateSize(int cx, int cy);
    // Places a control of the template, rectangle in dialog units; clicks of a button become
    // OnCommand(id). The widget becomes a child of the window.
    QWidget* AddControl(int id, QWidget* control, int x, int y, int cx, int cy);
    // The same in pixels of the client area.
    QWidget* AddControlPixels(int id, QWidget* control, const CRect& rect);
    // The command Return runs when no push button has the focus (IDOK unless set); 0 for none.
    int DefaultButton() const { return m_nDefaultButton; }
    void SetDefaultButton(int id) { m_nDefaultButton = id; }

    // Buttons the window draws itself, for the keyboard as well: each has a focus holder
    // (orvanta/platform/drawnbutton.h), the control `command` of the window, which takes the
    // focus with Tab and Shift+Tab in the order the buttons were added (after the controls
    // added before them). While the holder has the focus and the keyboard took it there, the
    // window draws the style's focus frame round the button, and Space or Enter presses it
    // (OnDrawnButtonPressed). The holder lies over the button, or at holderPlace
    // where the template puts it; name is what it is called to a screen reader.
    QWidget* AddDrawnButton(int command, const CRect& button, const QString& name);
    QWidget* AddDrawnButton(int command, const CRect& button, const QString& name,
                            const CRect& holderPlace);
    // A holder over its button moves with it.
    void MoveDrawnButton(int command, const CRect& button);
    // A button that is off takes no focus: Tab passes it.
    void EnableDrawnButton(int command, bool on);
    // The command of the button whose holder has the focus and shows it (the keyboard moved
    // the focus in the window), else 0.
    int KeyboardFocusedButton() const;

    CRect GetClientRect() const { return CRect(0, 0, width(), height()); }
    // Control rectangle in client coordinates; empty for an unknown id.
    CRect GetControlRect(int id) const;
    void MoveControl(int id, const CRect& rect);
    // Centres the window over its owner when the owner shows, else on the screen; either way
    // it is then kept on the screen.
    void CenterWindow();
    // Moves the window so that it lies wholly on the available area of the screen that holds
    // most of it (centred there along a side that does not fit). A window not shown yet is
    // held there again when it shows, once its frame is known.
    void KeepOnScreen();
    void SetWindowText(const QString& text) { setWindowTitle(text); }
    // True unless a modal window of the program runs on top of this one.
    bool IsWindowEnabled() const;

protected:
    // Painting: erase first, then the paint step. OnEraseBkgnd returns true when it filled.
    virtual bool OnEraseBkgnd(QPainter&) { return false; }
    virtual void OnPaint(QPainter&) {}
    virtual void OnLButtonDown(const QPoint&) {}
    virtual void OnLButtonUp(const QPoint&) {}
    virtual void OnMouseMove(const QPoint&) {}
    virtual void OnMouseLeave() {}
    virtual void OnMove(const QPoint&) {}
    // Space or Enter on a drawn button: by default its command, posted as a click posts it.
    virtual void OnDrawnButtonPressed(int command);
    // The focus came to a drawn button's holder (in) or left it; its frame is redrawn already.
    virtual void OnDrawnButtonFocus(int, bool) {}
    // The focus frame of the drawn button that shows the focus. The base's paint draws it after
    // OnPaint; a window that paints itself otherwise draws it last.
    void DrawButtonFocusFrame(QPainter& painter) const;
    // Shows the window; a place given while it was hidden is held to the screen again, with
    // the frame the window has now.
    void ShowPlaced();
    // True for a move of the shown window that follows the user's own input to it since it
    // showed, or is a drag of its frame (orvanta/platform/userinput.h). Any other move is a
    // placement, the program's or the window manager's, which may centre the window or place it
    // by the pointer at any time after the showing.
    bool MoveIsTheUsers() const;

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Initialise();
    void StandAloneWhileOwnerHidden();
    void WireButton(int id, QAbstractButton* button);

    struct DrawnButton {
        int command = 0;
        CRect rect;
        QPointer<CDrawnButtonHolder> holder;
        bool holderOverButton = true;
    };
    DrawnButton* FindDrawnButton(int command);
    bool OnHolderPress(int command);
    void OnHolderFocus(int command, bool in);

    std::map<int, QPointer<QWidget>> m_controls;
    std::vector<DrawnButton> m_drawnButtons;
    std::map<int, std::unique_ptr<QBasicTimer>> m_timers;
    QEventLoop* m_pLoop = nullptr;
    QSize m_baseUnits;
    int m_nResult = 0;
    int m_nDefaultButton = IDOK;
    bool m_bEnded = false;
    bool m_bCreated = false;
    bool m_bExchangeFailed = false;
    bool m_bKeepOnScreenWhenShown = false;
    CUserInputSeen m_userInput{this};
};

// Dialog base units of a font: average character width and character height in pixels.
QSize DialogBaseUnitsOf(const QFont& font);
// Dialog units to pixels with the given base units (x * cx / 4, y * cy / 8, rounded).
CRect DialogUnitsToPixels(const CRect& dialogUnits, const QSize& baseUnits);

// After a window has closed, its owner (when it shows) takes the keyboard back, so the keys go
// on where the user left them; nothing changes when another window has the keyboard.
void ReturnKeyboardToOwner(const QWidget* closed, QWidget* owner);

// Messages to a window: Send calls WindowMessage at once and returns its result; Post queues
// the message for the window's thread and may be called from any thread.
LRESULT SendMessageTo(CDialogEx* window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
void PostMessageTo(CDialogEx* window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
inline LRESULT SendCommand(CDialogEx* window, int id) {
    return SendMessageTo(window, WM_COMMAND, WPARAM(id));
}
inline void PostCommand(CDialogEx* window, int id) {
    PostMessageTo(window, WM_COMMAND, WPARAM(id));
}
