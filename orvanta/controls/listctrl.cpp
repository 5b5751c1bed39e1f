/*
 * Runs a report list on a Qt scroll area: rows of byte-string texts below a header strip, painted,
 * hit-tested and scrolled by its own arithmetic. The vertical scroll bar counts whole rows and the
 * horizontal one pixels; rectangles, hit tests and painting all start from those two values. Qt
 * key and mouse events become On... calls, whose default versions change item state and report
 * clicks to the parent through WM_NOTIFY. The row height is asked of the parent and cached, and a
 * change of rows, columns, height or viewport size has to be followed by UpdateScrollBars. With
 * owner drawing on, the parent also paints the rows through WM_DRAWITEM.
 */
#include "orvanta/controls/listctrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/headerctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/virtualkeys.h"
#include "orvanta/platform/codepage.h"

namespace {

constexpr COLORREF kGridLineColor = 0xC0C0C0;
// In pixels; shared by the scroll bar's arrows and the Left and Right keys, so both move the list
// equally.
constexpr int kHorizontalKeyStep = 16;

}  // namespace

// The header and its height must be set before LayoutHeader, which uses both. Mouse tracking makes
// moves arrive with no button held, which OnMouseMove relies on.
CListCtrl::CListCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    m_header = new CHeaderCtrl(this);
    m_headerHeight = fontMetrics().height() + 8;
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(kHorizontalKeyStep);
    // actionTriggered comes from the user working a bar and not from setValue, so scrolling done
    // in code does not reach OnUserScroll this way.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { OnUserScroll(); });
    LayoutHeader();
}

CListCtrl::~CListCtrl() = default;

// Texts are stored as bytes and decoded when drawn or measured, so a new code page needs a repaint
// and no change to the items.
void CListCtrl::SetCodePage(int codePage) {
    m_codePage = codePage;
    viewport()->update();
    m_header->update();
}

QString CListCtrl::Decode(const QByteArray& text) const {
    return DecodeCodePage(text, m_codePage);
}

QByteArray CListCtrl::Encode(const QString& text) const {
    return EncodeCodePage(text, m_codePage);
}

// A position past the end appends, a negative one fails with -1. Returns the position really used.
int CListCtrl::InsertColumn(int col, const QByteArray& heading, int format, int width,
                            int subItem) {
    if (col < 0)
        return -1;
    col = std::min(col, GetColumnCount());
    Column c;
    c.heading = heading;
    c.format = format;
    c.width = std::max(0, width);
    // A negative subItem ties the column to the text slot equal to its clamped position. The tie
    // is stored, so columns inserted in front later move this one without changing which text it
    // shows.
    c.subItem = subItem < 0 ? col : subItem;
    m_columns.insert(m_columns.begin() + col, c);
    UpdateScrollBars();
    viewport()->update();
    m_header->update();
    return col;
}

// Removes the column only; the items keep their texts, and the other columns keep their own
// subItem.
BOOL CListCtrl::DeleteColumn(int col) {
    if (col < 0 || col >= GetColumnCount())
        return FALSE;
    m_columns.erase(m_columns.begin() + col);
    UpdateScrollBars();
    viewport()->update();
    m_header->update();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const {
    return col >= 0 && col < GetColumnCount() ? m_columns[size_t(col)].width : 0;
}

// A negative width is stored as 0. The total width changes with it, so the horizontal range is
// worked out again.
BOOL CListCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= GetColumnCount())
        return FALSE;
    m_columns[size_t(col)].width = std::max(0, width);
    UpdateScrollBars();
    viewport()->update();
    m_header->update();
    return TRUE;
}

int CListCtrl::GetColumnFormat(int col) const {
    return col >= 0 && col < GetColumnCount() ? m_columns[size_t(col)].format : 0;
}

QByteArray CListCtrl::GetColumnHeading(int col) const {
    return col >= 0 && col < GetColumnCount() ? m_columns[size_t(col)].heading : QByteArray();
}

BOOL CListCtrl::SetColumnHeading(int col, const QByteArray& heading) {
    if (col < 0 || col >= GetColumnCount())
        return FALSE;
    m_columns[size_t(col)].heading = heading;
    m_header->update();
    return TRUE;
}

int CListCtrl::GetHeaderFormat(int col) const {
    return col >= 0 && col < GetColumnCount() ? m_columns[size_t(col)].headerFormat : 0;
}

void CListCtrl::SetHeaderFormat(int col, int format) {
    if (col >= 0 && col < GetColumnCount()) {
        m_columns[size_t(col)].headerFormat = format;
        m_header->update();
    }
}

// Left edge in content pixels, before horizontal scrolling. With col equal to the column count it
// gives the right edge of the last column, which the hit test and the grid lines use.
int CListCtrl::ColumnLeft(int col) const {
    int x = 0;
    for (int i = 0; i < col && i < GetColumnCount(); ++i) x += m_columns[size_t(i)].width;
    return x;
}

int CListCtrl::WidestText(int col) const {
    int widest = fontMetrics().horizontalAdvance(Decode(GetColumnHeading(col)));
    for (int i = 0; i < GetItemCount(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(Decode(GetItemText(i, col))));
    return widest;
}

// Takes the text for slot 0; further slots appear when SetItemText fills them. A position past the
// end appends, a negative one fails.
int CListCtrl::InsertItem(int item, const QByteArray& text) {
    if (item < 0)
        return -1;
    item = std::min(item, GetItemCount());
    Item it;
    it.texts.push_back(text);
    // State image 1 is the clear box. Without check boxes the image bits stay 0, and
    // SetExtendedStyle fills them in if the style is turned on later.
    if (m_checkBoxes)
        it.state = INDEXTOSTATEIMAGEMASK(1);
    m_items.insert(m_items.begin() + item, std::move(it));
    UpdateScrollBars();
    viewport()->update();
    return item;
}

// Focus and selection are bits of the item itself, so deleting the item that holds them leaves the
// list with neither; no neighbour takes over.
BOOL CListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + item);
    UpdateScrollBars();
    viewport()->update();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    m_items.clear();
    UpdateScrollBars();
    viewport()->update();
    return TRUE;
}

// Grows the row's texts on demand: writing slot 3 of a row with one text leaves slots 1 and 2
// empty. The slot need not belong to an existing column.
BOOL CListCtrl::SetItemText(int item, int subItem, const QByteArray& text) {
    if (item < 0 || item >= GetItemCount() || subItem < 0)
        return FALSE;
    auto& texts = m_items[size_t(item)].texts;
    if (size_t(subItem) >= texts.size())
        texts.resize(size_t(subItem) + 1);
    texts[size_t(subItem)] = text;
    viewport()->update();
    return TRUE;
}

// A bad index and a slot that was not filled both give an empty text, so callers cannot tell them
// apart by the result.
QByteArray CListCtrl::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0)
        return {};
    const auto& texts = m_items[size_t(item)].texts;
    return size_t(subItem) < texts.size() ? texts[size_t(subItem)] : QByteArray();
}

BOOL CListCtrl::SetItemData(int item, uintptr_t data) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_items[size_t(item)].data = data;
    return TRUE;
}

uintptr_t CListCtrl::GetItemData(int item) const {
    return item >= 0 && item < GetItemCount() ? m_items[size_t(item)].data : 0;
}

// Changes only the bits in mask. For example state 0x1003 with state 0x2000 and mask 0xF000
// becomes 0x2003: the box is ticked while focus and selection stay.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    // One focused and one selected item at a time.
    for (UINT bit : {LVIS_FOCUSED, LVIS_SELECTED}) {
        // Other rows lose a bit only when this call sets it here. Clearing a bit, or changing just
        // the check image, leaves them alone.
        if (!(mask & bit) || !(state & bit))
            continue;
        for (Item& other : m_items) other.state &= ~bit;
    }
    Item& it = m_items[size_t(item)];
    it.state = (it.state & ~mask) | (state & mask);
    viewport()->update();
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return item >= 0 && item < GetItemCount() ? m_items[size_t(item)].state & mask : 0;
}

// Image 2 is ticked. An item with no image, as in a list without check boxes, counts as clear.
BOOL CListCtrl::GetCheck(int item) const {
    return GetItemState(item, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Searches after start, so -1 begins at row 0. With both flags a row must have both bits; with no
// flags the next row matches whatever its state.
int CListCtrl::GetNextItem(int start, int flags) const {
    const UINT want =
        (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) | (flags & LVNI_SELECTED ? LVIS_SELECTED : 0);
    for (int i = std::max(0, start + 1); i < GetItemCount(); ++i)
        if ((m_items[size_t(i)].state & want) == want)
            return i;
    return -1;
}

// The floor of 1 matters because the page count, the hit test and painting divide by this height.
// The cast is needed as MeasureItem is not const while this getter is used from const methods.
int CListCtrl::GetItemHeight() const {
    // The height is asked of the parent once and again after a change of font or parent.
    if (m_itemHeight <= 0)
        m_itemHeight = std::max(1, const_cast<CListCtrl*>(this)->MeasureItem());
    return m_itemHeight;
}

// Zero marks the height as unknown; UpdateScrollBars then asks for it again through
// GetCountPerPage.
void CListCtrl::RemeasureItems() {
    m_itemHeight = 0;
    UpdateScrollBars();
    viewport()->update();
}

// The struct goes out with the font height plus 2 already in it, so a parent that does not write
// itemHeight leaves that default in force.
int CListCtrl::MeasureItem() {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = UINT(m_id);
    mis.itemHeight = UINT(fontMetrics().height() + 2);
    SendToWindow(parentWidget(), WM_MEASUREITEM, WPARAM(m_id), reinterpret_cast<LPARAM>(&mis));
    return int(mis.itemHeight);
}

// The rectangle is in viewport coordinates and may lie outside the visible area. With row 5 on top
// and rows 18 high, row 7 starts at y 36 and row 4 at -18. LVIR_LABEL takes the width of column 0,
// any other code the whole row.
BOOL CListCtrl::GetItemRect(int item, CRect* rect, int code) const {
    if (!rect || item < 0 || item >= GetItemCount())
        return FALSE;
    const int h = GetItemHeight();
    const int top = (item - GetTopIndex()) * h;
    const int left = -GetScrollPos(SB_HORZ);
    const int width = code == LVIR_LABEL ? GetColumnWidth(0) : TotalWidth();
    *rect = CRect(left, top, left + width, top + h);
    return TRUE;
}

// GetItemRect supplies top and bottom; left and right are then replaced by the column's, so the
// code does not affect the result here.
BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect* rect) const {
    if (!rect || subItem < 0 || subItem >= GetColumnCount() || !GetItemRect(item, rect, code))
        return FALSE;
    rect->left = ColumnLeft(subItem) - GetScrollPos(SB_HORZ);
    rect->right = rect->left + GetColumnWidth(subItem);
    return TRUE;
}

int CListCtrl::HitTest(const QPoint& point) const {
    int sub = -1;
    return SubItemHitTest(point, &sub);
}

// Takes a viewport point and returns the row, or -1 off the rows or columns, in which case
// *subItem stays -1. subItem may be null, and it receives a column position, not the column's text
// slot.
int CListCtrl::SubItemHitTest(const QPoint& point, int* subItem) const {
    if (subItem)
        *subItem = -1;
    const int x = point.x() + GetScrollPos(SB_HORZ);
    if (point.y() < 0 || x < 0 || x >= TotalWidth())
        return -1;
    const int item = GetTopIndex() + point.y() / GetItemHeight();
    if (item >= GetItemCount())
        return -1;
    // With columns 100 and 50 wide, x 120 is past ColumnLeft(1) = 100 but not ColumnLeft(2) = 150,
    // so col is 1. The earlier check against the total width keeps col below the column count.
    // Columns of width 0 are passed over.
    int col = 0;
    while (col < GetColumnCount() && x >= ColumnLeft(col + 1)) ++col;
    if (subItem)
        *subItem = col;
    return item;
}

void CListCtrl::SettleLayout() const {
    // A list placed while hidden gets its resize only when shown; its item area is laid out
    // now, so that rows per page and rectangles hold before the first showing.
    if (!testAttribute(Qt::WA_PendingResizeEvent))
        return;
    // The attribute is cleared before the event is sent, so a nested call made while handling the
    // resize returns at once instead of sending another.
    auto* self = const_cast<CListCtrl*>(this);
    self->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent resize(size(), QSize());
    QCoreApplication::sendEvent(self, &resize);
}

CRect CListCtrl::GetClientRect() const {
    SettleLayout();
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

int CListCtrl::GetTopIndex() const {
    return verticalScrollBar()->value();
}

// Counts whole rows only and can be 0 in a very low viewport, which is why callers raise it to at
// least 1.
int CListCtrl::GetCountPerPage() const {
    SettleLayout();
    return viewport()->height() / GetItemHeight();
}

// Scrolls as little as possible: a row above goes to the top, a row below to the bottom. With 10
// rows per page and row 0 on top, item 15 sets the top to 6, showing rows 6 to 15. partialOK also
// accepts the row just below the last whole one.
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    const int perPage = std::max(1, GetCountPerPage());
    const int top = GetTopIndex();
    const int visibleRows = partialOK ? perPage + 1 : perPage;
    if (item < top)
        verticalScrollBar()->setValue(item);
    else if (item >= top + visibleRows)
        verticalScrollBar()->setValue(item - perPage + 1);
    return TRUE;
}

// Both distances are relative and in pixels, but the vertical one is turned into rows. The scroll
// bars clamp the result to their range.
BOOL CListCtrl::Scroll(const QSize& size) {
    if (size.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + size.width());
    if (size.height()) {
        const int h = GetItemHeight();
        // Rounds to the nearest row in either direction by adding half a row with the sign of the
        // distance. With rows 18 high, 30 gives 39 / 18 = 2, -30 gives -2 and 8 gives 0.
        const int rows = (size.height() + (size.height() > 0 ? h / 2 : -h / 2)) / h;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
    }
    return TRUE;
}

int CListCtrl::GetScrollPos(int bar) const {
    return bar == SB_VERT ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

// The maximum is the last row or pixel, not the last position the bar can reach: for 100 rows at
// 10 per page it reports 99 while the vertical bar stops at 90. When everything fits, the range is
// 0 to 0. Either pointer may be null.
void CListCtrl::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    int top = 0;
    if (bar == SB_VERT && GetItemCount() > GetCountPerPage())
        top = GetItemCount() - 1;
    if (bar == SB_HORZ && TotalWidth() > viewport()->width())
        top = TotalWidth() - 1;
    if (minPos)
        *minPos = 0;
    if (maxPos)
        *maxPos = top;
}

// The range ends where the last page is full, so 100 rows at 10 per page give 0 to 90. Shrinking a
// range makes Qt pull the value back inside it, which keeps the top index valid after rows are
// deleted.
void CListCtrl::UpdateScrollBars() {
    const int perPage = std::max(1, GetCountPerPage());
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, GetItemCount() - perPage));
    v->setPageStep(perPage);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
}

// The header lies outside the viewport, in a strip that the top margin frees above it. The margin
// has to be set first, because the viewport geometry read next depends on it.
void CListCtrl::LayoutHeader() {
    setViewportMargins(0, m_headerHeight, 0, 0);
    const QRect vp = viewport()->geometry();
    m_header->setGeometry(vp.left(), vp.top() - m_headerHeight, vp.width(), m_headerHeight);
}

void CListCtrl::SetBkColor(COLORREF color) {
    m_bkColor = color;
    viewport()->update();
}

// Replaces all three supported styles at once: a flag missing from style is turned off, and other
// bits are dropped. Turning check boxes off keeps the items' check images, so ticks return with
// the style.
void CListCtrl::SetExtendedStyle(DWORD style) {
    SetGridLines(style & LVS_EX_GRIDLINES);
    m_checkBoxes = style & LVS_EX_CHECKBOXES;
    m_fullRowSelect = style & LVS_EX_FULLROWSELECT;
    // Items that have no check state yet get a clear box.
    if (m_checkBoxes)
        for (Item& it : m_items)
            if (!(it.state & LVIS_STATEIMAGEMASK))
                it.state |= INDEXTOSTATEIMAGEMASK(1);
    viewport()->update();
}

DWORD CListCtrl::GetExtendedStyle() const {
    return (m_gridLines ? LVS_EX_GRIDLINES : 0) | (m_checkBoxes ? LVS_EX_CHECKBOXES : 0) |
           (m_fullRowSelect ? LVS_EX_FULLROWSELECT : 0);
}

void CListCtrl::SetTextColor(COLORREF color) {
    m_textColor = color;
    viewport()->update();
}

void CListCtrl::SetTextBkColor(COLORREF color) {
    m_textBkColor = color;
    viewport()->update();
}

// Empty when check boxes are off or the item is bad; drawing and clicking both take an empty
// rectangle as no box.
CRect CListCtrl::GetCheckBoxRect(int item) const {
    CRect row;
    if (!m_checkBoxes || !GetItemRect(item, &row, LVIR_BOUNDS))
        return CRect();
    // The side is the row height less 4, held between 6 and 13. A row 18 high gets a box of 13
    // starting 2 pixels down; a row 8 high gets one of 6.
    const int side = std::max(6, std::min(row.Height() - 4, 13));
    const int top = row.top + (row.Height() - side) / 2;
    return CRect(row.left + 3, top, row.left + 3 + side, top + side);
}

void CListCtrl::SetGridLines(bool on) {
    m_gridLines = on;
    viewport()->update();
}

// The strip's height is taken from the viewport, so the rows per page change and the scroll bars
// must follow.
void CListCtrl::SetHeaderHeight(int height) {
    m_headerHeight = std::max(0, height);
    LayoutHeader();
    UpdateScrollBars();
}

// Deletes the previous header and becomes the parent of the new one, so pointers to the old header
// are invalid afterwards. Null or the current header changes nothing.
void CListCtrl::SetHeaderCtrl(CHeaderCtrl* header) {
    if (!header || header == m_header)
        return;
    delete m_header;
    m_header = header;
    m_header->setParent(this);
    // Qt hides a widget when its parent is changed, so it has to be shown again.
    m_header->show();
    LayoutHeader();
}

// A bar that is switched off still keeps its range and value, so keys, the wheel and EnsureVisible
// go on scrolling through it.
void CListCtrl::ShowScrollBars(bool vertical, bool horizontal) {
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// repaint paints before it returns, unlike the update calls elsewhere, which wait for the event
// loop.
void CListCtrl::RedrawRect(const CRect& rect) {
    viewport()->repaint(rect.ToQRect());
}

// Builds the header notification and hands it to OnHeaderNotify; a true answer there is the
// refusal returned here.
bool CListCtrl::RefusesHeader(UINT code, int item) {
    NMHEADER nm;
    nm.hdr.hwndFrom = m_header;
    nm.hdr.code = code;
    nm.iItem = item;
    return OnHeaderNotify(nm);
}

LRESULT CListCtrl::NotifyParent(NMHDR* hdr) {
    return SendToWindow(parentWidget(), WM_NOTIFY, WPARAM(m_id), reinterpret_cast<LPARAM>(hdr));
}

// Draws one row in viewport coordinates, or passes the struct to the parent when owner drawing is
// on, in which case nothing is drawn here. hDC must point to a live QPainter; paintEvent sets the
// clip and restores the painter afterwards.
void CListCtrl::DrawItem(DRAWITEMSTRUCT* dis) {
    if (m_ownerDraw) {
        SendToWindow(parentWidget(), WM_DRAWITEM, WPARAM(m_id), reinterpret_cast<LPARAM>(dis));
        return;
    }
    QPainter& p = *dis->hDC;
    const int item = int(dis->itemID);
    const bool selected = dis->itemState & ODS_SELECTED;
    // The texts stand on the text background; a selection covers the row or the first label.
    CRect texts(dis->rcItem.left, dis->rcItem.top, dis->rcItem.left + TotalWidth(),
                dis->rcItem.bottom);
    p.fillRect(texts.ToQRect(), ToQColor(m_textBkColor));
    const CRect box = GetCheckBoxRect(item);
    // With a check box the label and the selection start 2 pixels right of it, so the box stays on
    // the text background.
    const int labelLeft = box.IsRectEmpty() ? texts.left : box.right + 2;
    if (selected) {
        CRect mark = texts;
        mark.left = labelLeft;
        // Without full-row selection the mark ends with column 0. The maximum stops it from
        // turning inside out when that column is narrower than the check box.
        if (!m_fullRowSelect)
            mark.right = std::max(labelLeft, texts.left + GetColumnWidth(0));
        p.fillRect(mark.ToQRect(), palette().highlight());
    }
    if (!box.IsRectEmpty()) {
        p.setPen(ToQColor(0x404040));
        p.setBrush(Qt::white);
        // A one-pixel outline is drawn on the right and bottom edges too, so the rectangle is cut
        // by 1 to stay inside the box.
        p.drawRect(box.ToQRect().adjusted(0, 0, -1, -1));
        if (GetCheck(item)) {
            QPen tick(ToQColor(0x000000), 2);
            p.setPen(tick);
            const QRectF b = box.ToQRect();
            p.drawPolyline(QPolygonF({QPointF(b.left() + b.width() * 0.2, b.top() + b.height() * 0.5),
                                      QPointF(b.left() + b.width() * 0.42, b.top() + b.height() * 0.75),
                                      QPointF(b.left() + b.width() * 0.8, b.top() + b.height() * 0.25)}));
        }
    }
    // Columns are drawn by position, while the text comes from the slot in the column's subItem,
    // so the two may differ.
    for (int col = 0; col < GetColumnCount(); ++col) {
        CRect r;
        GetSubItemRect(item, col, LVIR_LABEL, &r);
        if (col == 0)
            r.left = std::max(r.left, labelLeft);
        r.DeflateRect(2, 0);
        // The highlighted text colour must cover the same columns as the mark filled above, or
        // text would be drawn in the wrong colour for its background.
        const bool marked = selected && (m_fullRowSelect || col == 0);
        p.setPen(marked ? palette().highlightedText().color() : ToQColor(m_textColor));
        const int fmt = GetColumnFormat(col) & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment align = fmt == LVCFMT_CENTER  ? Qt::AlignHCenter
                                    : fmt == LVCFMT_RIGHT ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        p.drawText(r.ToQRect(), int(align | Qt::AlignVCenter),
                   Decode(GetItemText(item, m_columns[size_t(col)].subItem)));
    }
}

void CListCtrl::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setFont(font());
    p.setClipRegion(e->region());
    p.fillRect(viewport()->rect(), ToQColor(m_bkColor));
    const int h = GetItemHeight();
    // The division drops a partly visible row, so the loop goes a little further and the clip cuts
    // the excess. A viewport 100 high with rows of 18 gives 5 + 2 = 7 rows.
    const int last = std::min(GetItemCount(), GetTopIndex() + viewport()->height() / h + 2);
    for (int item = GetTopIndex(); item < last; ++item) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = UINT(m_id);
        dis.itemID = UINT(item);
        dis.itemState = (GetItemState(item, LVIS_SELECTED) ? ODS_SELECTED : 0) |
                        (GetItemState(item, LVIS_FOCUSED) && hasFocus() ? ODS_FOCUS : 0);
        dis.hwndItem = this;
        dis.hDC = &p;
        GetItemRect(item, &dis.rcItem, LVIR_BOUNDS);
        dis.itemData = GetItemData(item);
        if (!e->region().intersects(dis.rcItem.ToQRect()))
            continue;
        // Each row gets its own painter state and is clipped to its rectangle, so pens, brushes or
        // clips set while drawing one row do not reach the next.
        p.save();
        p.setClipRect(dis.rcItem.ToQRect(), Qt::IntersectClip);
        DrawItem(&dis);
        p.restore();
    }
    // Drawn last, since the rows' backgrounds would cover the lines.
    if (m_gridLines)
        DrawGridLines(p);
}

// Lines run over the whole viewport height, also below the last row. The vertical position is in
// whole rows, so a row's bottom line is at h - 1, 2h - 1 and so on wherever the list is scrolled.
void CListCtrl::DrawGridLines(QPainter& p) const {
    p.setPen(ToQColor(kGridLineColor));
    const int h = GetItemHeight();
    const int right = TotalWidth() - GetScrollPos(SB_HORZ);
    for (int y = h - 1; y < viewport()->height(); y += h) p.drawLine(0, y, right - 1, y);
    // Runs one past the last column to draw the closing line at its right edge.
    for (int col = 0; col <= GetColumnCount(); ++col) {
        const int x = ColumnLeft(col) - GetScrollPos(SB_HORZ);
        p.drawLine(x, 0, x, viewport()->height() - 1);
    }
}

void CListCtrl::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    LayoutHeader();
    UpdateScrollBars();
}

// Painting reads the scroll positions itself, so a full repaint stands in for moving pixels. The
// header is repainted too, as its columns shift with the horizontal position.
void CListCtrl::scrollContentsBy(int, int) {
    m_header->update();
    viewport()->update();
}

// A new font or parent can mean a new row height. The cache is cleared before UpdateScrollBars,
// which would otherwise work with the old height.
bool CListCtrl::event(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::ParentChange) {
        m_itemHeight = 0;
        UpdateScrollBars();
    }
    return QAbstractScrollArea::event(e);
}

// The mouse leaves the viewport, not the list around it, so the event has to be caught here.
bool CListCtrl::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Leave)
        OnMouseLeave();
    return QAbstractScrollArea::viewportEvent(e);
}

namespace {

// Enter, Esc and Tab belong to the dialog, as its own key handling takes them first.
bool IsDialogKey(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            return false;
    }
}

}  // namespace

// An ignored event goes on to the parent widget. Other keys reach OnKeyDown first, and then OnChar
// if they produce a printable character; control characters and Delete (0x7F) are left out. Space
// therefore reaches both.
void CListCtrl::keyPressEvent(QKeyEvent* e) {
    if (IsDialogKey(e)) {
        e->ignore();
        return;
    }
    OnKeyDown(VirtualKeyOf(e), e);
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0) >= QChar(' ') && text.at(0) != QChar(0x7F))
        OnChar(text.at(0));
}

// Qt sends a release for each auto-repeat of a held key; those are dropped, so OnKeyUp comes once,
// at the real release, while OnKeyDown repeats.
void CListCtrl::keyReleaseEvent(QKeyEvent* e) {
    if (IsDialogKey(e)) {
        e->ignore();
        return;
    }
    if (!e->isAutoRepeat())
        OnKeyUp(VirtualKeyOf(e), e);
}

// The right button takes the focus and remembers its point but selects nothing; its notification
// waits for the release. The left button goes to OnLButtonDown or, as the second press of a pair,
// to BeginDoubleClick.
void CListCtrl::mousePressEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        m_rightPressed = true;
        m_pressPoint = pt;
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // The second press of a double click arrives as a press too; it reports the double
    // click and nothing else.
    const bool second =
        m_clickCanDouble &&
        e->timestamp() - m_lastPressTime < ulong(QApplication::doubleClickInterval()) &&
        (pt - m_lastPressPos).manhattanLength() <= QApplication::startDragDistance();
    m_lastPressTime = e->timestamp();
    m_lastPressPos = pt;
    if (second) {
        // Clearing this makes a third quick press start a new click instead of a second double
        // click. m_doubleHandled tells mouseDoubleClickEvent that this pair has been reported.
        m_clickCanDouble = false;
        m_doubleHandled = true;
        BeginDoubleClick(pt);
        return;
    }
    m_clickCanDouble = true;
    m_doubleHandled = false;
    OnLButtonDown(pt);
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // The release that ends a double click is swallowed, so no OnLButtonUp follows it.
        if (m_skipRelease) {
            m_skipRelease = false;
            return;
        }
        OnLButtonUp(pt);
    } else if (e->button() == Qt::RightButton && m_rightPressed) {
        m_rightPressed = false;
        OnRButtonUp(pt);
    }
}

// Handles a double click that Qt reports without the second press having been recognised in
// mousePressEvent; one already handled there only has its flag cleared.
void CListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    if (m_doubleHandled) {
        m_doubleHandled = false;
        return;
    }
    m_clickCanDouble = false;
    BeginDoubleClick(e->position().toPoint());
}

void CListCtrl::BeginDoubleClick(const QPoint& point) {
    m_skipRelease = true;
    m_pressed = false;
    OnLButtonDblClk(point);
}

void CListCtrl::mouseMoveEvent(QMouseEvent* e) {
    OnMouseMove(e->position().toPoint());
}

// Accepting the event keeps it from travelling on to a scrolling parent.
void CListCtrl::wheelEvent(QWheelEvent* e) {
    OnMouseWheel(e->angleDelta().y());
    e->accept();
}

void CListCtrl::OnKeyDown(UINT vk, const QKeyEvent*) {
    DefaultKeyDown(vk);
}

// Moves focus and selection together. With no focused row (-1), Up, Down, Page Up and Home all
// lead to row 0. Space and the horizontal arrows act and return without moving the focus.
void CListCtrl::DefaultKeyDown(UINT vk) {
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    const int last = GetItemCount() - 1;
    const int page = std::max(1, GetCountPerPage());
    int target = focused;
    switch (vk) {
        case VK_UP:
            target = std::max(0, focused - 1);
            break;
        case VK_DOWN:
            target = std::min(last, focused + 1);
            break;
        case VK_PRIOR:
            // Paging keeps one row of overlap: with 10 rows per page, focus on 20 goes to 11 or,
            // by Page Down, to 29.
            target = std::max(0, focused - page + 1);
            break;
        case VK_NEXT:
            target = std::min(last, std::max(0, focused) + page - 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = last;
            break;
        case VK_SPACE:
            if (m_checkBoxes && focused >= 0)
                SetCheck(focused, !GetCheck(focused));
            return;
        case VK_LEFT:
        case VK_RIGHT:
            horizontalScrollBar()->setValue(
                horizontalScrollBar()->value() +
                (vk == VK_LEFT ? -kHorizontalKeyStep : kHorizontalKeyStep));
            return;
        default:
            return;
    }
    // In an empty list last is -1, so nothing moves whatever target was computed.
    if (last >= 0 && target != focused)
        MoveFocusTo(target);
}

void CListCtrl::MoveFocusTo(int item) {
    SetItemState(item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EnsureVisible(item, FALSE);
}

void CListCtrl::OnLButtonDown(const QPoint& point) {
    DefaultLButtonDown(point);
}

// The row is selected before its box is toggled; SetCheck touches only the image bits, so the
// selection stays. A press off the rows keeps the current selection but is still remembered, so
// its release can report a click with item -1.
void CListCtrl::DefaultLButtonDown(const QPoint& point) {
    setFocus(Qt::MouseFocusReason);
    const int item = HitTest(point);
    if (item >= 0) {
        SetItemState(item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        if (GetCheckBoxRect(item).PtInRect(point))
            SetCheck(item, !GetCheck(item));
    }
    m_pressed = true;
    m_pressPoint = point;
}

void CListCtrl::OnLButtonUp(const QPoint& point) {
    DefaultLButtonUp(point);
}

// m_pressed is cleared first, so one press gives at most one click. The click is reported at the
// press point, even if the mouse moved slightly before the release.
void CListCtrl::DefaultLButtonUp(const QPoint& point) {
    if (!m_pressed)
        return;
    m_pressed = false;
    // A release within the drag distance of its press is a click.
    if ((point - m_pressPoint).manhattanLength() <= QApplication::startDragDistance())
        SendItemActivate(NM_CLICK, m_pressPoint);
}

void CListCtrl::OnLButtonDblClk(const QPoint& point) {
    SendItemActivate(NM_DBLCLK, point);
}

void CListCtrl::OnRButtonUp(const QPoint& point) {
    if ((point - m_pressPoint).manhattanLength() <= QApplication::startDragDistance())
        SendItemActivate(NM_RCLICK, m_pressPoint);
}

// The hit test is made when the notification is sent, against the current scroll position. nm
// lives on the stack, so a receiver must not keep the pointer.
void CListCtrl::SendItemActivate(UINT code, const QPoint& point) {
    NMITEMACTIVATE nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = uintptr_t(m_id);
    nm.hdr.code = code;
    nm.iItem = SubItemHitTest(point, &nm.iSubItem);
    if (nm.iItem < 0)
        nm.iSubItem = -1;
    nm.ptX = point.x();
    nm.ptY = point.y();
    NotifyParent(&nm.hdr);
}

void CListCtrl::OnMouseWheel(int delta) {
    DefaultMouseWheel(delta);
}

// Setting the value in code does not emit actionTriggered, so OnUserScroll is called here by hand.
// A positive delta, the wheel turned away from the user, lowers the top index.
void CListCtrl::DefaultMouseWheel(int delta) {
    OnUserScroll();
    const int rows = delta / 120 * QApplication::wheelScrollLines();
    verticalScrollBar()->setValue(verticalScrollBar()->value() - rows);
}
