#pragma once
// The two lists of the parameter table: no scroll bars of their own, keys and presses handed
// to the table, columns that cannot be sized, the header drawn by CMyHeaderCtrl and a tip per
// cell whose text the table's owner gives (WM_SMARTTABLE_GETTIP).

#include <vector>

#include "orvanta/controls/exttooltipctrl.h"
#include "orvanta/controls/listctrl.h"

class CSmartTable;

// Styles of a list that Create understands.
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;

// Asks the table's owner for the tip of the cell under the pointer: wParam the buffer size
// (256), lParam a buffer of that many bytes; a non-zero result and a non-empty text show it.
constexpr UINT WM_SMARTTABLE_GETTIP = 0x0903;
constexpr int kTipBufferSize = 256;

class CExtListCtrl : public CListCtrl {
    Q_OBJECT
public:
    CExtListCtrl();
    ~CExtListCtrl() override;

    BOOL Create(DWORD style, const CRect& rect, QWidget* parent, UINT id, BOOL rightToLeft);
    void HideScrollBars(BOOL vertical, BOOL horizontal);
    // Every header item owner-drawn and centred.
    void SetHeaderOwnerDraw();
    // The cell under the pointer at the last move.
    int HoveredRow() const { return m_hoveredRow; }
    int HoveredColumn() const { return m_hoveredCol; }

    CExtToolTipCtrl m_tip;

protected:
    bool OnHeaderNotify(const NMHEADER& nm) override;
    void OnKeyDown(UINT vk, const QKeyEvent* e) override;
    void OnKeyUp(UINT vk, const QKeyEvent* e) override;
    void OnLButtonDown(const QPoint& point) override;
    void OnMouseMove(const QPoint& point) override;
    void OnMouseLeave() override;
    void OnMouseWheel(int delta) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    CSmartTable* Table() const;
    void SendKey(UINT code, UINT vk, const QKeyEvent* e, char32_t typed = 0);
    bool AskTipText(QByteArray* text);
    // The characters of the keys pressed in the list and not yet released, so that a
    // release types what its own press produced.
    void RememberPress(const QKeyEvent* e);
    char32_t TakePress(const QKeyEvent* e);

    struct PressedKey {
        quint64 key = 0;
        char32_t typed = 0;
    };
    std::vector<PressedKey> m_pressed;
    int m_hoveredRow = -1;
    int m_hoveredCol = -1;
};
