/*
 * Shows a list of groups of which at most one is open, its items standing as rows right below it.
 * Names and item data live in m_groups, while the list rows hold only kGroupRow or a group number.
 * OnSelChange is the centre: a group row leads to ExpandGroup, which selects an item and comes
 * back to OnSelChange, and an item row is reported to the owner dialog. Row numbers are worked out
 * from m_expandedGroup and its itemCount, so these two must agree with the rows at every moment,
 * even in the middle of an animation.
 */
#include "orvanta/controls/sidebarmenuctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <cstring>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/virtualkeys.h"
#include "orvanta/controls/waitwithmessages.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/drawnbutton.h"
#include "orvanta/platform/resources.h"
#include "paneldata/languagetexts.h"

namespace {

constexpr COLORREF kShadow = 0x800000;
// A COLORREF holds blue in the high byte: this is red 0x80, green 0xA0, blue 0xD0.
constexpr COLORREF kSelectedFill = 0xD0A080;
constexpr int kHebrew = 2;
constexpr int kNameX = 45;

QFont MenuFont(int height) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(height);
    f.setWeight(QFont::Normal);
    return f;
}

// Copies a panel text into a name field, cut to max characters and terminated.
void CopyName(char* out, size_t size, const char* text, size_t max) {
    // The smallest of the three lengths wins; size - 1 keeps a byte for the terminator.
    const size_t n = std::min({std::strlen(text), max, size - 1});
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

CSideBarMenuCtrl::CSideBarMenuCtrl(QWidget* parent)
    : CListBox(parent),
      m_background(122),
      m_icons(123),
      m_groupFont(MenuFont(14)),
      m_itemFont(MenuFont(11)) {}

void CSideBarMenuCtrl::SetFonts(const QFont& groupFont, const QFont& itemFont) {
    m_groupFont = groupFont;
    m_itemFont = itemFont;
    viewport()->update();
}

// The name is copied in the interface language of the moment, so a later change of language does
// not reach it.
BOOL CSideBarMenuCtrl::AddGroup(int textId, int iconIndex) {
    if (m_groupCount >= kMaxGroups)
        return FALSE;
    SIDEBAR_GROUP& g = m_groups[size_t(m_groupCount++)];
    CopyName(g.name, sizeof g.name, paneldata::LanguageText(int(GetInterfaceLanguage()), textId),
             31);
    g.iconIndex = iconIndex;
    g.itemCount = 0;
    AddString(kGroupRow);
    return TRUE;
}

// No list row is added here; Animate makes the rows from itemCount when the group opens. Items
// therefore have to be added while their group is closed.
BOOL CSideBarMenuCtrl::AddItem(int group, int textId, const void* data) {
    if (group < 0 || group >= m_groupCount || m_groups[size_t(group)].itemCount >= kMaxItems)
        return FALSE;
    SIDEBAR_GROUP& g = m_groups[size_t(group)];
    SIDEBAR_ITEM& item = g.items[size_t(g.itemCount++)];
    CopyName(item.name, sizeof item.name,
             paneldata::LanguageText(int(GetInterfaceLanguage()), textId), 29);
    item.data = data;
    return TRUE;
}

int CSideBarMenuCtrl::MeasureItem(int, uintptr_t data) {
    return data == kGroupRow ? kGroupHeight : kItemHeight;
}

// Meant for group rows only. With group 1 open and holding 3 items, rows 2 to 4 are items and row
// 5 is group 5 - 3 = 2.
int CSideBarMenuCtrl::GroupOfRow(int row) const {
    const int e = m_expandedGroup;
    if (e >= 0 && row > e)
        return row - m_groups[size_t(e)].itemCount;
    return row;
}

void CSideBarMenuCtrl::ExpandGroup(int n) {
    if (n < 0 || n >= m_groupCount)
        return;
    // One animation at a time: an expansion asked for meanwhile runs after it.
    if (m_expanding) {
        m_queuedGroup = n;
        return;
    }
    // Messages handled during the animation or the notification may delete this control, so no
    // member is touched afterwards without asking self.
    QPointer<CSideBarMenuCtrl> self(this);
    if (n != m_expandedGroup) {
        Animate(n);
        if (!self)
            return;
    }
    const int count = m_groups[size_t(n)].itemCount;
    // The first item stands at n + 1, the last at n + count: group 2 with 4 items selects row 3,
    // or row 6 when reached by Up.
    SetCurSel(m_reachedByUp ? n + count : n + 1);
    m_reachedByUp = 0;
    OnSelChange();
    if (self && m_queuedGroup >= 0) {
        // Cleared before the call, so a request runs once. Only the latest request made during an
        // animation is kept.
        const int queued = m_queuedGroup;
        m_queuedGroup = -1;
        ExpandGroup(queued);
    }
}

// Removes the open group's rows from the bottom up, then inserts the new group's rows from the top
// down, handling messages between steps.
void CSideBarMenuCtrl::Animate(int n) {
    QPointer<CSideBarMenuCtrl> self(this);
    m_expanding = true;
    const int e = m_expandedGroup;
    if (e >= 0) {
        SIDEBAR_GROUP& old = m_groups[size_t(e)];
        const int count = old.itemCount;
        for (int i = count - 1; i >= 0; --i) {
            DeleteString(e + i + 1);
            // The count falls with each deleted row because painting during the wait reads it to
            // place the rows below.
            --old.itemCount;
            WaitWithMessages(kStepMilliseconds, this);
            if (!self)
                return;
        }
        // The items still belong to the group; only their rows are gone.
        old.itemCount = count;
    }
    // The old row number would now point at some other row.
    m_selectedRow = -1;
    m_expandedGroup = n;
    SIDEBAR_GROUP& g = m_groups[size_t(n)];
    const int count = g.itemCount;
    // Counts up again with each inserted row, so painting never expects a row that is not there
    // yet.
    g.itemCount = 0;
    for (int i = 0; i < count; ++i) {
        InsertString(n + i + 1, uintptr_t(n));
        ++g.itemCount;
        WaitWithMessages(kStepMilliseconds, this);
        if (!self)
            return;
    }
    m_expanding = false;
}

// ExpandGroup selects and reports an item of its own first; the item asked for is then marked
// without a further notification.
void CSideBarMenuCtrl::SelectItem(int group, int item) {
    if (group < 0 || group >= m_groupCount)
        return;
    ExpandGroup(group);
    // While an animation runs, ExpandGroup only queues the group, so another group may still be
    // the open one.
    if (item < 0 || item >= m_groups[size_t(group)].itemCount || m_expandedGroup != group)
        return;
    const int old = m_selectedRow;
    m_selectedRow = group + item + 1;
    SetCurSel(m_selectedRow);
    RedrawItem(old);
}

void CSideBarMenuCtrl::OnSelChange() {
    const int r = GetCurSel();
    if (r < 0)
        return;
    if (GetItemData(r) == kGroupRow) {
        ExpandGroup(GroupOfRow(r));
        return;
    }
    if (m_selectedRow >= 0 && m_selectedRow != r) {
        const int old = m_selectedRow;
        // Changed before the redraw, so the old row is painted without its highlight.
        m_selectedRow = r;
        RedrawItem(old);
    }
    m_selectedRow = r;
    RedrawItem(r);
    // A hidden menu keeps its selection up to date but tells the dialog nothing.
    if (!isVisible())
        return;
    const int e = m_expandedGroup;
    NMHDR hdr;
    hdr.hwndFrom = this;
    // Group in the high word, item in the low word: row 4 with group 2 open is item 1 and gives
    // 0x00020001.
    hdr.idFrom = uintptr_t(e) << 16 | uintptr_t((r - e - 1) & 0xFFFF);
    hdr.code = SBN_ITEMSELECTED;
    SendMessageTo(FindOwnerDialog(this), WM_NOTIFY, reinterpret_cast<WPARAM>(this),
                  reinterpret_cast<LPARAM>(&hdr));
}

void CSideBarMenuCtrl::OnKeyDown(UINT vk) {
    const int e = m_expandedGroup;
    if (vk == VK_UP && e >= 0 && GetCurSel() == e + 1) {
        // Up from a group's first item goes to the previous group's last item.
        if (e == 0)
            return;
        // Set before ExpandGroup, which reads it to choose the last item and then resets it.
        m_reachedByUp = 1;
        // Above the open group, row and group numbers are the same.
        SetCurSel(e - 1);
        ExpandGroup(e - 1);
        return;
    }
    DefaultKeyDown(vk);
}

void CSideBarMenuCtrl::OnSetCursor(const QPoint& point) {
    if (ItemFromPoint(point) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

// Qt marks the window when the focus last moved by keyboard, so a mouse click brings up no frame.
bool CSideBarMenuCtrl::ShowsKeyboardFocus() const {
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void CSideBarMenuCtrl::paintEvent(QPaintEvent* e) {
    CListBox::paintEvent(e);
    CRect row;
    if (!ShowsKeyboardFocus() || !GetItemRect(GetCurSel(), &row))
        return;
    // Inside the row, whose neighbours paint over their own rows only.
    row.DeflateRect(1, 1);
    QPainter p(viewport());
    DrawFocusFrameAlong(p, this, row);
}

void CSideBarMenuCtrl::focusInEvent(QFocusEvent* e) {
    CListBox::focusInEvent(e);
    // The focus frame comes and goes with the focus, so the view is painted again.
    viewport()->update();
}

void CSideBarMenuCtrl::focusOutEvent(QFocusEvent* e) {
    CListBox::focusOutEvent(e);
    viewport()->update();
}

void CSideBarMenuCtrl::DrawRightToLeftAt(const char* text, int length, QPainter* dc, int x, int y) {
    DrawRightToLeftAtPoint(text, length, dc, x, y);
}

void CSideBarMenuCtrl::DrawName(QPainter& p, const char* name, int x, int y) {
    if (GetInterfaceLanguage() == kHebrew) {
        DrawRightToLeftAt(name, int(std::strlen(name)), &p, x, y);
        return;
    }
    const QFontMetrics fm(p.font(), p.device());
    const QString text = DecodeCodePage(name, CodePageForLanguage(int(GetInterfaceLanguage())));
    // y is the top of the line, as in the right-to-left branch, but drawText wants the baseline.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

void CSideBarMenuCtrl::DrawItem(QPainter& p, int index, const CRect& rect, bool) {
    if (const QImage& background = m_background.For(p); !background.isNull())
        DrawArtPart(p, rect.ToQRect(), background, QRect(0, 0, rect.Width(), rect.Height()));
    const int e = m_expandedGroup;
    if (GetItemData(index) == kGroupRow) {
        // While a group expands or collapses, rows and the expanded group change in steps: a
        // row painted in between may name no group yet.
        const int group = GroupOfRow(index);
        if (group < 0 || group >= m_groupCount)
            return;
        const SIDEBAR_GROUP& g = m_groups[size_t(group)];
        p.setFont(m_groupFont);
        // The icons stand side by side in 40 pixel squares: index 3 starts at x = 120.
        if (const QImage& icons = m_icons.For(p); !icons.isNull())
            DrawArtPart(p, QRect(rect.left, rect.top, 40, 40), icons,
                        QRect(g.iconIndex * 40, 0, 40, 40));
        const int cy = QFontMetrics(m_groupFont, p.device()).height();
        const int y = rect.top + (rect.Height() - cy) / 2;
        p.setPen(ToQColor(kShadow));
        // The shadow goes first, one pixel right and down, so the white name lies over it.
        DrawName(p, g.name, kNameX + 1, y + 1);
        p.setPen(Qt::white);
        DrawName(p, g.name, kNameX, y);
        return;
    }
    // The first item stands right below its group: with group 1 open, row 3 is item 1. The check
    // below skips rows painted in mid-animation that match no item.
    const int item = index - e - 1;
    if (e < 0 || item < 0 || item >= m_groups[size_t(e)].itemCount)
        return;
    p.setFont(m_itemFont);
    const bool selected = index == m_selectedRow;
    if (selected)
        p.fillRect(rect.ToQRect(), ToQColor(kSelectedFill));
    p.setPen(selected ? Qt::black : Qt::white);
    const int cy = QFontMetrics(m_itemFont, p.device()).height();
    DrawName(p, m_groups[size_t(e)].items[size_t(item)].name, kNameX,
             rect.top + (rect.Height() - cy) / 2);
}

void CSideBarMenuCtrl::OnEraseBkgnd(QPainter& p) {
    // The picture fills the space below the last row, scaled to the client size.
    int top = 0;
    CRect last;
    // Without a last row to measure, top stays 0 and the picture starts at the upper edge.
    if (GetItemRect(GetCount() - 1, &last))
        top = last.bottom;
    // Black shows wherever the picture is missing.
    p.fillRect(viewport()->rect(), Qt::black);
    if (const QImage& background = m_background.For(p); !background.isNull())
        p.drawImage(QRect(0, top, viewport()->width(), viewport()->height()), background);
}
