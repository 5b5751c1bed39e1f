#include "orvanta/controls/extlistctrl.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <array>
#include <cstring>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/myheaderctrl.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/virtualkeys.h"
#include "orvanta/platform/dialogex.h"

namespace {

constexpr int kTipPopDelay = 5000;
constexpr int kTipInitialDelay = 10;
constexpr int kTipReshowDelay = 2;
// Keys held at once; a press whose release never came is dropped first.
constexpr size_t kMaxPressedKeys = 16;

// The physical key of an event: its scan code where the platform gives one (a key pressed
// with Shift and released without it may change its Qt key), else its Qt key.
quint64 KeyIdentity(const QKeyEvent* e) {
    if (const quint32 scan = e->nativeScanCode())
        return quint64(1) << 32 | scan;
    return quint32(e->key());
}

// The one character a press produced, 0 for none; a Ctrl chord types nothing.
char32_t PressedCharacter(const QKeyEvent* e) {
    if (e->modifiers() & Qt::ControlModifier)
        return 0;
    const QList<uint> text = e->text().toUcs4();
    return text.size() == 1 ? char32_t(text.front()) : 0;
}

}  // namespace

CExtListCtrl::CExtListCtrl() : m_tip(this) {
    // A click reaches the table before the list takes the focus, so that an open editor is
    // closed without storing rather than committed by its loss of focus.
    setFocusPolicy(Qt::TabFocus);
}

CExtListCtrl::~CExtListCtrl() {
    m_tip.RelayHide();
}

BOOL CExtListCtrl::Create(DWORD style, const CRect& rect, QWidget* parent, UINT id,
                          BOOL rightToLeft) {
    setParent(parent);
    setGeometry(rect.ToQRect());
    SetDlgCtrlID(int(id));
    SetOwnerDraw(style & LVS_OWNERDRAWFIXED);
    setFrameStyle(style & WS_BORDER ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    SetHeaderCtrl(new CMyHeaderCtrl(this));
    m_tip.SetRightToLeft(rightToLeft);
    m_tip.SetDelayTime(TTDT_AUTOPOP, kTipPopDelay);
    m_tip.SetDelayTime(TTDT_INITIAL, kTipInitialDelay);
    m_tip.SetDelayTime(TTDT_RESHOW, kTipReshowDelay);
    m_tip.SetMargin(CRect(5, 2, 5, 2));
    m_tip.SetTextRequest([this](QByteArray* text) { return AskTipText(text); });
    m_tip.Activate(TRUE);
    show();
    return TRUE;
}

void CExtListCtrl::HideScrollBars(BOOL vertical, BOOL horizontal) {
    ShowScrollBars(!vertical, !horizontal);
}

void CExtListCtrl::SetHeaderOwnerDraw() {
    for (int i = 0; i < GetColumnCount(); ++i)
        SetHeaderFormat(i, GetHeaderFormat(i) | HDF_OWNERDRAW | HDF_CENTER);
}

CSmartTable* CExtListCtrl::Table() const {
    return qobject_cast<CSmartTable*>(parentWidget());
}

bool CExtListCtrl::OnHeaderNotify(const NMHEADER& nm) {
    // Columns can be neither dragged nor sized to fit.
    return nm.hdr.code == HDN_BEGINTRACK || nm.hdr.code == HDN_TRACK ||
           nm.hdr.code == HDN_DIVIDERDBLCLICK;
}

void CExtListCtrl::SendKey(UINT code, UINT vk, const QKeyEvent* e, char32_t typed) {
    NMKEY nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = uintptr_t(GetDlgCtrlID());
    nm.hdr.code = code;
    nm.nVKey = vk;
    nm.uFlags = e ? UINT(e->nativeScanCode()) : 0;
    nm.modifiers = e ? unsigned(e->modifiers()) : 0;
    nm.typed = typed;
    NotifyParent(&nm.hdr);
}

void CExtListCtrl::RememberPress(const QKeyEvent* e) {
    // A held key's repeated presses keep the character of its first press.
    if (e->isAutoRepeat())
        return;
    const quint64 key = KeyIdentity(e);
    std::erase_if(m_pressed, [key](const PressedKey& p) { return p.key == key; });
    const char32_t typed = PressedCharacter(e);
    if (!typed)
        return;
    if (m_pressed.size() >= kMaxPressedKeys)
        m_pressed.erase(m_pressed.begin());
    m_pressed.push_back({key, typed});
}

char32_t CExtListCtrl::TakePress(const QKeyEvent* e) {
    const quint64 key = KeyIdentity(e);
    for (auto it = m_pressed.begin(); it != m_pressed.end(); ++it) {
        if (it->key == key) {
            const char32_t typed = it->typed;
            m_pressed.erase(it);
            return typed;
        }
    }
    return 0;
}

void CExtListCtrl::OnKeyDown(UINT vk, const QKeyEvent* e) {
    if (e)
        RememberPress(e);
    // The list's own key handling never runs: the table moves its focus cell instead.
    if (vk)
        SendKey(NM_KEYDOWN, vk, e);
}

void CExtListCtrl::OnKeyUp(UINT vk, const QKeyEvent* e) {
    // The character is the press's: Shift or Caps Lock may have changed since.
    const char32_t typed = e ? TakePress(e) : 0;
    if (vk || typed)
        SendKey(NM_CHAR, vk, e, typed);
}

void CExtListCtrl::OnLButtonDown(const QPoint& point) {
    m_tip.RelayHide();
    CSmartTable* table = Table();
    if (table && table->IsEditing())
        table->CloseEditor();
    int col = -1;
    const int row = SubItemHitTest(point, &col);
    if (row >= 0 && table && table->GetCell(row, col)) {
        NMSMARTCELL nm;
        nm.hdr.hwndFrom = this;
        nm.hdr.idFrom = uintptr_t(GetDlgCtrlID());
        nm.hdr.code = NM_LDOWN;
        nm.row = row;
        nm.col = col;
        NotifyParent(&nm.hdr);
    }
    DefaultLButtonDown(point);
}

void CExtListCtrl::OnMouseMove(const QPoint& point) {
    int col = -1;
    const int row = SubItemHitTest(point, &col);
    if (row != m_hoveredRow || col != m_hoveredCol) {
        m_hoveredRow = row;
        m_hoveredCol = col;
        if (m_tip.HasTool())
            m_tip.DelTool();
        m_tip.Activate(FALSE);
        if (row != -1) {
            m_tip.AddTool();
            m_tip.Activate(TRUE);
        }
    }
    m_tip.RelayMouseMove(viewport()->mapToGlobal(point));
    CSmartTable* table = Table();
    if (!table || table->PressedButton() < 0 || table->IsSpaceHeld())
        return;
    const int pressed = table->PressedButton();
    const bool overPressed =
        table->DataList() == this && row == (pressed >> 16) && col == (pressed & 0xFFFF);
    if (!overPressed)
        table->ReleasePressedButton();
}

void CExtListCtrl::OnMouseLeave() {
    m_hoveredRow = -1;
    m_hoveredCol = -1;
    if (m_tip.HasTool())
        m_tip.DelTool();
    m_tip.RelayHide();
}

void CExtListCtrl::OnMouseWheel(int delta) {
    // The wheel moves the table's vertical bar, which keeps both lists in step.
    CSmartTable* table = Table();
    if (!table) {
        DefaultMouseWheel(delta);
        return;
    }
    const int steps = delta / 120 * QApplication::wheelScrollLines();
    for (int i = 0; i < std::abs(steps); ++i)
        table->OnVScroll(steps > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

bool CExtListCtrl::AskTipText(QByteArray* text) {
    CSmartTable* table = Table();
    // A text its place cuts shows whole in the tip.
    if (table) {
        const QByteArray whole = table->CutTextAt(this, m_hoveredRow, m_hoveredCol);
        if (!whole.isEmpty()) {
            m_tip.m_tipText = whole;
            *text = whole;
            return true;
        }
    }
    CDialogEx* owner = table ? FindOwnerDialog(table) : FindOwnerDialog(this);
    std::array<char, kTipBufferSize> buffer{};
    const LRESULT answer = SendMessageTo(owner, WM_SMARTTABLE_GETTIP, WPARAM(buffer.size()),
                                         reinterpret_cast<LPARAM>(buffer.data()));
    // The answer is read within its buffer, terminated or not.
    const size_t length = strnlen(buffer.data(), buffer.size());
    if (answer == 0 || length == 0)
        return false;
    *text = QByteArray(buffer.data(), qsizetype(length));
    return true;
}

void CExtListCtrl::focusInEvent(QFocusEvent* e) {
    CListCtrl::focusInEvent(e);
    viewport()->update();
}

void CExtListCtrl::focusOutEvent(QFocusEvent* e) {
    // The releases of keys held now go elsewhere.
    m_pressed.clear();
    CListCtrl::focusOutEvent(e);
    viewport()->update();
}
