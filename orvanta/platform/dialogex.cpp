/*
 * Runs dialogs on plain QWidgets with numbered controls, commands and posted messages. Both ways
 * of opening go through Initialise and so OnInitDialog; DoModal then waits in an event loop of its
 * own, while CreateModeless returns at once. Button clicks, Escape, the close box and WM_COMMAND
 * messages meet in OnCommand, where IDOK must pass UpdateData before EndDialog and IDCANCEL goes
 * there through OnCancel. EndDialog stores the result, leaves the loop and hides the window. Drawn
 * buttons are painted by the window, and a holder widget for each takes the keyboard focus.
 */
#include "orvanta/platform/dialogex.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBasicTimer>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <cmath>
#include <utility>

#include "orvanta/platform/screenfit.h"

namespace {

// A message posted to a window, delivered on the window's thread in posting order.
class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(Type()), msg(m), wParam(w), lParam(l) {}
    static QEvent::Type Type() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The window was opened over the owner, or over a window opened over it.
bool IsOwnedBy(const QWidget* window, const QWidget* owner) {
    // The walk starts at the parent, so a window does not count as owned by itself.
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

int MulDiv(int value, int numerator, int denominator) {
    // The product is formed in double, where it cannot overflow an int, and halves round away from
    // zero: 7 units at a base width of 6 are 7 * 6 / 4 = 10.5, which gives 11.
    return int(std::lround(double(value) * numerator / denominator));
}

}  // namespace

QSize DialogBaseUnitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The mean width of the 52 letters, rounded: an advance of 338 gives 338 / 26 = 13, twice the
    // mean, and (13 + 1) / 2 = 7.
    return QSize((width / 26 + 1) / 2, fm.height());
}

CRect DialogUnitsToPixels(const CRect& r, const QSize& base) {
    // Edges are converted, not sizes, so controls that touch in dialog units also touch in pixels.
    // The width of a control can then differ by a pixel with its place: at a base width of 6,
    // units 1 to 2 become 2 to 3, but units 2 to 3 become 3 to 5.
    return CRect(MulDiv(r.left, base.width(), 4), MulDiv(r.top, base.height(), 8),
                 MulDiv(r.right, base.width(), 4), MulDiv(r.bottom, base.height(), 8));
}

void ReturnKeyboardToOwner(const QWidget* closed, QWidget* owner) {
    // If some other window of the program is active by now, the keyboard stays there.
    const QWidget* active = QApplication::activeWindow();
    QWidget* window = owner ? owner->window() : nullptr;
    if (window == nullptr || !window->isVisible())
        return;
    // Asked again when the owner has it already: the closed window's own activation may still
    // be on its way from the window system, and must not be the last word.
    if (active == nullptr || active == closed || active == window)
        window->activateWindow();
}

// Runs the handler before it returns and hands back its result; PostMessageTo returns first and
// has no result to give.
LRESULT SendMessageTo(CDialogEx* window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return window ? window->WindowMessage(msg, wParam, lParam) : 0;
}

void PostMessageTo(CDialogEx* window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (window)
        QCoreApplication::postEvent(window, new WindowMessageEvent(msg, wParam, lParam));
}

CDialogEx::CDialogEx(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setMouseTracking(true);
    m_baseUnits = DialogBaseUnitsOf(font());
}

CDialogEx::~CDialogEx() {
    if (m_pLoop)
        m_pLoop->exit();
}

void CDialogEx::Initialise() {
    // Reset before OnInitDialog, which may itself call EndDialog: DoModal then returns that result
    // without showing the window. The reset also lets the same object run again.
    m_bEnded = false;
    m_nResult = 0;
    m_bCreated = true;
    OnInitDialog();
}

int CDialogEx::DoModal() {
    Initialise();
    if (m_bEnded)
        return m_nResult;
    // Set before the window shows, because Qt ignores a change of modality on a visible window.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::NonModal);
    // A dialog that places itself nowhere opens centred over its owner.
    if (!testAttribute(Qt::WA_Moved))
        CenterWindow();
    ShowPlaced();
    QEventLoop loop;
    m_pLoop = &loop;
    // EndDialog only asks this loop to exit: the handler that called it still runs to its end, and
    // a loop nested inside must return first.
    loop.exec(QEventLoop::DialogExec);
    m_pLoop = nullptr;
    hide();
    m_bCreated = false;
    return m_nResult;
}

// The result is true even when OnInitDialog has ended the dialog already; the window is then left
// hidden.
bool CDialogEx::CreateModeless(bool showNow) {
    Initialise();
    if (showNow && !m_bEnded)
        ShowPlaced();
    return true;
}

void CDialogEx::EndDialog(int result) {
    m_nResult = result;
    m_bEnded = true;
    // Read before hide(), so that a second EndDialog, or one on a window never shown, does not
    // activate the owner.
    const bool shown = isVisible();
    if (m_pLoop)
        m_pLoop->exit();
    hide();
    if (shown)
        ReturnKeyboardToOwner(this, parentWidget());
}

bool CDialogEx::DestroyWindow() {
    // Timers do not stop with hiding, so without this OnTimer would still be called. The result
    // set by an earlier EndDialog is passed on unchanged.
    for (auto& [id, timer] : m_timers) timer->stop();
    EndDialog(m_nResult);
    m_bCreated = false;
    return true;
}

void CDialogEx::CancelOwnedWindows() {
    // CDialogEx windows are ended directly and not through OnCancel, so an override that asks the
    // user or refuses cannot hold this up.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !IsOwnedBy(w, this))
            continue;
        // Each run ends its own loop, which returns once the runs inside it have returned.
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else if (auto* menu = qobject_cast<QMenu*>(w))
            menu->close();
        else if (auto* window = qobject_cast<CDialogEx*>(w); window && window->IsRunning())
            window->EndDialog(IDCANCEL);
    }
}

BOOL CDialogEx::OnInitDialog() {
    // An override has to add its controls before it calls this: SetDlgItemText silently skips an
    // id that has no control yet.
    UpdateData(FALSE);
    return TRUE;
}

void CDialogEx::OnOK() {
    // A refused exchange leaves the dialog open, so the user can correct the entry.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialogEx::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialogEx::OnCommand(int id) {
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

LRESULT CDialogEx::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        // The command is the low word of wParam; the high word is ignored.
        OnCommand(LOWORD(wParam));
        return 0;
    }
    if (msg == WM_NOTIFY)
        return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    return 0;
}

bool CDialogEx::event(QEvent* e) {
    if (e->type() == WindowMessageEvent::Type()) {
        auto* m = static_cast<WindowMessageEvent*>(e);
        // The result is dropped, since the poster went on long ago.
        WindowMessage(m->msg, m->wParam, m->lParam);
        return true;
    }
    return QWidget::event(e);
}

void CDialogEx::SetTimer(int id, int milliseconds) {
    auto& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<QBasicTimer>();
    // Starting an id that already runs restarts it with the new interval, so an id has at most one
    // timer.
    timer->start(milliseconds, this);
}

void CDialogEx::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

bool CDialogEx::IsTimerActive(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

void CDialogEx::timerEvent(QTimerEvent* e) {
    for (auto& [id, timer] : m_timers) {
        if (timer->timerId() == e->timerId()) {
            // The walk ends right after the handler, which may start a timer with a new id and so
            // change the map.
            OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(e);
}

QWidget* CDialogEx::GetDlgItem(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.data();
}

void CDialogEx::SetDlgItemText(int id, const QString& text) {
    QWidget* w = GetDlgItem(id);
    if (!w)
        return;
    // Edits, labels and buttons have "text" and a group box has "title"; what has neither gets the
    // window title, a property of every QWidget.
    const char* property = w->metaObject()->indexOfProperty("text") >= 0    ? "text"
                           : w->metaObject()->indexOfProperty("title") >= 0 ? "title"
                                                                            : "windowTitle";
    w->setProperty(property, text);
}

QString CDialogEx::GetDlgItemText(int id) const {
    const QWidget* w = GetDlgItem(id);
    if (!w)
        return {};
    // The first property the control has decides, even when it is empty. A combo box has neither
    // of the first two and answers with its current entry.
    for (const char* property : {"text", "title", "currentText"}) {
        const QVariant v = w->property(property);
        if (v.isValid())
            return v.toString();
    }
    return {};
}

void CDialogEx::CheckDlgButton(int id, bool checked) {
    if (auto* b = DlgItem<QAbstractButton>(id))
        b->setChecked(checked);
}

bool CDialogEx::IsDlgButtonChecked(int id) const {
    auto* b = DlgItem<QAbstractButton>(id);
    return b && b->isChecked();
}

void CDialogEx::EnableDlgItem(int id, bool enable) {
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CDialogEx::ShowDlgItem(int id, bool show) {
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

BOOL CDialogEx::UpdateData(BOOL save) {
    // The failure mark belongs to one exchange. Left over from an earlier one, it would make
    // ExchangeUnsigned skip its field; it is therefore cleared on both sides and its value kept in
    // between.
    m_bExchangeFailed = false;
    DoDataExchange(save != FALSE);
    const bool failed = m_bExchangeFailed;
    m_bExchangeFailed = false;
    return failed ? FALSE : TRUE;
}

// Call this before SetTemplateSize and AddControl: they convert with the base units of the moment,
// and what is already placed is not converted again.
void CDialogEx::SetDialogFont(const QString& face, int points) {
    QFont f(face);
    f.setPointSize(points);
    setFont(f);
    m_baseUnits = DialogBaseUnitsOf(f);
}

CRect CDialogEx::MapDialogRect(const CRect& dialogUnits) const {
    return DialogUnitsToPixels(dialogUnits, m_baseUnits);
}

void CDialogEx::SetTemplateSize(int cx, int cy) {
    const CRect r = MapDialogRect(CRect(0, 0, cx, cy));
    // The controls stand where the template puts them: a larger window would only be empty.
    setFixedSize(r.Width(), r.Height());
}

QWidget* CDialogEx::AddControl(int id, QWidget* control, int x, int y, int cx, int cy) {
    return AddControlPixels(id, control, MapDialogRect(CRect(x, y, x + cx, y + cy)));
}

QWidget* CDialogEx::AddControlPixels(int id, QWidget* control, const CRect& rect) {
    // The dialog becomes the parent and deletes the control with itself. Qt hides a widget whose
    // parent changes, so a control added to a window already on screen must be shown by the
    // caller.
    control->setParent(this);
    control->setGeometry(rect.ToQRect());
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        WireButton(id, b);
    // A second control with the same id takes over the lookup, while the first stays in the
    // window.
    m_controls[id] = control;
    return control;
}

void CDialogEx::WireButton(int id, QAbstractButton* button) {
    // With auto-default on, the button would handle Return itself; off, the key reaches the
    // dialog's keyPressEvent, which chooses the button.
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setAutoDefault(false);
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
}

QWidget* CDialogEx::AddDrawnButton(int command, const CRect& button, const QString& name) {
    return AddDrawnButton(command, button, name, button);
}

QWidget* CDialogEx::AddDrawnButton(int command, const CRect& button, const QString& name,
                                   const CRect& holderPlace) {
    auto* holder = new CDrawnButtonHolder([this, command] { return OnHolderPress(command); },
                                          [this, command](bool in) { OnHolderFocus(command, in); });
    holder->setAccessibleName(name);
    AddControlPixels(command, holder, holderPlace);
    // The last value records whether the holder lies on its button. Only then does MoveDrawnButton
    // move it along; a holder placed elsewhere stays where it is.
    m_drawnButtons.push_back({command, button, holder, holderPlace == button});
    return holder;
}

// The result points into m_drawnButtons, so do not keep it across another AddDrawnButton.
CDialogEx::DrawnButton* CDialogEx::FindDrawnButton(int command) {
    for (DrawnButton& b : m_drawnButtons)
        if (b.command == command)
            return &b;
    return nullptr;
}

void CDialogEx::MoveDrawnButton(int command, const CRect& button) {
    DrawnButton* b = FindDrawnButton(command);
    if (!b)
        return;
    // The frame has to vanish at the old place and appear at the new one, so both are repainted,
    // the old one while b->rect still holds it.
    if (b->holder && b->holder->hasFocus()) {
        update(FocusFrameRect(b->rect).ToQRect());
        update(FocusFrameRect(button).ToQRect());
    }
    b->rect = button;
    if (b->holderOverButton && b->holder)
        b->holder->setGeometry(button.ToQRect());
}

void CDialogEx::EnableDrawnButton(int command, bool on) {
    if (DrawnButton* b = FindDrawnButton(command); b && b->holder)
        b->holder->setEnabled(on);
}

int CDialogEx::KeyboardFocusedButton() const {
    // Qt sets this attribute on the window once a key such as Tab has moved the focus; focus given
    // by a click or on activation does not count. As 0 means no button, 0 cannot serve as the
    // command of a drawn button.
    if (!testAttribute(Qt::WA_KeyboardFocusChange))
        return 0;
    for (const DrawnButton& b : m_drawnButtons)
        if (b.holder && b.holder->hasFocus())
            return b.command;
    return 0;
}

void CDialogEx::OnDrawnButtonPressed(int command) {
    // Posted, so the holder's key handling has returned before the command runs, which may open a
    // modal child or close this window.
    PostCommand(this, command);
}

// Only a button that shows the focus is pressed: the focus the window gives its first holder
// when it turns active shows nothing, and Return or Space by habit does there what it does in
// the window.
bool CDialogEx::OnHolderPress(int command) {
    if (KeyboardFocusedButton() != command)
        return false;
    OnDrawnButtonPressed(command);
    return true;
}

void CDialogEx::OnHolderFocus(int command, bool in) {
    // Done for focus gained and lost alike, so the frame is drawn in one case and wiped in the
    // other.
    if (DrawnButton* b = FindDrawnButton(command))
        update(FocusFrameRect(b->rect).ToQRect());
    OnDrawnButtonFocus(command, in);
}

void CDialogEx::DrawButtonFocusFrame(QPainter& painter) const {
    const int focused = KeyboardFocusedButton();
    for (const DrawnButton& b : m_drawnButtons)
        if (b.command == focused && focused != 0)
            DrawFocusFrame(painter, b.holder, b.rect);
}

CRect CDialogEx::GetControlRect(int id) const {
    const QWidget* w = GetDlgItem(id);
    return w ? CRect(w->geometry()) : CRect();
}

void CDialogEx::MoveControl(int id, const CRect& rect) {
    if (QWidget* w = GetDlgItem(id))
        w->setGeometry(rect.ToQRect());
}

void CDialogEx::CenterWindow() {
    // A hidden owner does not count: the window is then centred on the free area of its screen.
    const QWidget* over = parentWidget() && parentWidget()->isVisible() ? parentWidget() : nullptr;
    QRect area;
    if (over)
        area = over->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    // move() sets WA_Moved, so a later DoModal of the same object opens where the window was left
    // and not centred again.
    move(frame.topLeft());
    KeepOnScreen();
}

void CDialogEx::KeepOnScreen() {
    if (isMaximized() || isFullScreen())
        return;
    // Before the window shows, its frame may still lack the decorations.
    if (!isVisible())
        m_bKeepOnScreenWhenShown = true;
    const QRect frame = frameGeometry();
    // Only the position is corrected; the size stays as it is.
    const QRect kept = KeptOnArea(frame, AvailableAreaFor(frame, ProgramScreens()));
    if (kept.topLeft() != frame.topLeft())
        move(kept.topLeft());
}

void CDialogEx::ShowPlaced() {
    // This comes before show() because it may change the window type, and setWindowFlags hides a
    // window.
    StandAloneWhileOwnerHidden();
    show();
    // The mark is taken and cleared together, so the second placing, now with the real frame,
    // happens once per request.
    if (std::exchange(m_bKeepOnScreenWhenShown, false))
        KeepOnScreen();
}

bool CDialogEx::MoveIsTheUsers() const {
    return isVisible() && m_userInput.Seen();
}

// A window shown while its owner is hidden stands on its own for the window manager: a normal
// window without a transient parent, which the task bar lists (task bars leave out dialogs and
// windows transient for another), so that a minimised one can be brought back.
void CDialogEx::StandAloneWhileOwnerHidden() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!isWindow() || isVisible() || !owner || owner->isVisible())
        return;
    // The mask replaces the type alone and keeps the other flags, such as the title bar hints.
    if (windowType() == Qt::Dialog)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    // windowHandle() is null until the native window exists, and the transient parent has to be
    // gone before the window is shown.
    create();
    windowHandle()->setTransientParent(nullptr);
}

// A modal window anywhere in the program makes this false for the others, even for a window that
// Qt's window modality would not block.
bool CDialogEx::IsWindowEnabled() const {
    const QWidget* modal = QApplication::activeModalWidget();
    return isEnabled() && (modal == nullptr || modal == this);
}

void CDialogEx::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The order is the stacking: background, then content, then the focus frame, which the content
    // would otherwise cover.
    OnEraseBkgnd(painter);
    OnPaint(painter);
    DrawButtonFocusFrame(painter);
}

void CDialogEx::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(e->position().toPoint());
}

void CDialogEx::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(e->position().toPoint());
}

void CDialogEx::mouseMoveEvent(QMouseEvent* e) {
    OnMouseMove(e->position().toPoint());
}

void CDialogEx::leaveEvent(QEvent*) {
    OnMouseLeave();
}

void CDialogEx::moveEvent(QMoveEvent*) {
    // The frame's corner is passed, not the event's client position: move() takes the frame's
    // corner too, so a saved position put back does not shift by the title bar.
    OnMove(frameGeometry().topLeft());
}

void CDialogEx::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        OnCommand(IDCANCEL);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An enabled push button with the focus wins over the default button; a disabled one, or
        // focus in an edit, leaves Return to the default button, if there is one.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled())
            focused->click();
        else if (m_nDefaultButton != 0)
            OnCommand(m_nDefaultButton);
    } else {
        QWidget::keyPressEvent(e);
    }
}

void CDialogEx::closeEvent(QCloseEvent* e) {
    // Ignored so that Qt does not hide the window by itself: the cancel command decides, and an
    // override may keep the window open.
    e->ignore();
    // A close that arrives after EndDialog must not replace the stored result with IDCANCEL.
    if (isVisible() && !m_bEnded)
        OnCommand(IDCANCEL);
}
