#pragma once
// Message numbers, notification codes and records that the controls exchange with their
// owners and with their own child lists.

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/crect.h"
#include "orvanta/platform/wintypes.h"

class QPainter;
class QWidget;

// Window messages.
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;

// Common notification codes of the lists.
constexpr UINT NM_CLICK = UINT(-2);
constexpr UINT NM_DBLCLK = UINT(-3);
constexpr UINT NM_RCLICK = UINT(-5);
constexpr UINT NM_KEYDOWN = UINT(-15);
constexpr UINT NM_CHAR = UINT(-18);
constexpr UINT NM_LDOWN = UINT(-20);

// Header notifications a list may refuse (result 1).
constexpr UINT HDN_BEGINTRACK = UINT(-306);
constexpr UINT HDN_TRACK = UINT(-308);
constexpr UINT HDN_DIVIDERDBLCLICK = UINT(-305);

// Owner-drawn controls.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;

// WM_MEASUREITEM: the owner sets itemHeight.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    uintptr_t itemData = 0;
};

// WM_DRAWITEM: one row to draw with the painter, in the control's client coordinates.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemState = 0;
    QWidget* hwndItem = nullptr;
    QPainter* hDC = nullptr;
    CRect rcItem;
    uintptr_t itemData = 0;
};

// A list's click, double click and right click: the item and sub-item hit, -1 where none.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = -1;
    int ptX = 0;
    int ptY = 0;
};

// A key pressed (NM_KEYDOWN) or released (NM_CHAR) in a list: the virtual-key code and the
// modifier keys held (Qt::KeyboardModifiers). A release also carries the character that the
// key's own press produced (with the layout, Caps Lock and Shift of that moment), 0 when the
// press gave none, was a Ctrl chord or was not seen by the list.
struct NMKEY {
    NMHDR hdr;
    UINT nVKey = 0;
    UINT uFlags = 0;
    unsigned modifiers = 0;
    char32_t typed = 0;
};

// The notification record of the parameter table and of the wizard grid: a cell.
struct NMSMARTCELL {
    NMHDR hdr;
    int row = 0;
    int col = 0;
};

// Header notification: the item whose divider is dragged or double-clicked.
struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
};
