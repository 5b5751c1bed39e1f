/*
 * Runs a popup menu as a blocking call: TrackPopupMenu lays out the lines, shows the window and
 * waits in its own event loop. Meanwhile the mouse and key handlers move one shared highlight, and
 * a choice stores its identifier and hides the window. Hiding, for whatever reason, ends the loop,
 * after which the stored identifier is posted and returned. The line rectangles set by Layout
 * serve both painting and hit testing, so the layout has to come first.
 */
#include "orvanta/mymenu.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "orvanta/platform/colorref.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/resources.h"

namespace {

// A COLORREF holds blue, green and red from the high byte down: 0x604020 is red 0x20, green 0x40,
// blue 0x60.
constexpr COLORREF kMenuBackground = 0x604020;
constexpr COLORREF kMenuHighlight = 0xB6927A;
constexpr COLORREF kTitleText = 0xD0A080;
constexpr COLORREF kShadowHighlighted = 0xD0A080;
constexpr COLORREF kShadowNormal = 0xA00000;
constexpr COLORREF kTextHighlighted = 0x400000;
constexpr COLORREF kTextNormal = 0xFFD0C0;
// The frame round the lines, and the room the platform leaves for a check mark.
constexpr int kFrame = 1;
constexpr int kCheckMarkWidth = 15;

QFont MenuFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

// Text whose top-left corner is at the point, clipped to the painter's clip.
void TextOut(QPainter& p, int x, int y, const QString& text, COLORREF colour) {
    p.setPen(ToQColor(colour));
    p.drawText(QRect(x, y, 4000, 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

CMyMenu::CMyMenu(QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      m_itemFont(MenuFont(16)),
      m_titleFont(MenuFont(14)),
      m_icons(146) {
    // Without tracking, Qt reports moves only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole window itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CMyMenu::~CMyMenu() {
    if (m_pLoop)
        m_pLoop->exit();
}

void CMyMenu::SetFonts(const QFont& itemFont, const QFont& titleFont) {
    m_itemFont = itemFont;
    m_titleFont = titleFont;
}

void CMyMenu::SetItemText(int index, const QString& text) {
    if (index >= 0 && index < kTextCount)
        m_strItems[index] = text;
}

QString CMyMenu::GetItemText(int index) const {
    return index >= 0 && index < kTextCount ? m_strItems[index] : QString();
}

void CMyMenu::AppendItem(UINT id, int itemData, bool disabled) {
    m_items.push_back({id, itemData, disabled, CRect()});
}

UINT CMyMenu::GetItemId(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].id : 0;
}

CRect CMyMenu::GetItemRect(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[size_t(index)].rc : CRect();
}

void CMyMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
    const QFontMetrics fm(m_itemFont);
    const QString text = GetItemText(int(item->itemData));
    item->itemWidth = UINT(fm.horizontalAdvance(text));
    if (item->itemID == kMenuSeparatorId)
        item->itemHeight = 6u;
    else if (item->itemID == kMenuTitleId)
        item->itemHeight = UINT(fm.height() + 2);
    else
        item->itemHeight = UINT(
            item->itemID > kMenuSeparatorId ? std::max(fm.height() + 4, 25) : fm.height() + 4);
}

void CMyMenu::DrawItem(DRAWITEMSTRUCT* item) {
    QPainter& p = *item->hDC;
    const CRect rc = item->rcItem;
    p.save();
    p.setClipRect(rc.ToQRect());
    if (item->itemID == kMenuSeparatorId) {
        p.fillRect(rc.ToQRect(), ToQColor(kMenuBackground));
        const int y = rc.top + rc.Height() / 2 - 1;
        p.fillRect(QRect(rc.left, y, rc.Width(), 1), palette().color(QPalette::Dark));
        p.fillRect(QRect(rc.left, y + 1, rc.Width(), 1), palette().color(QPalette::Light));
    } else if (item->itemID == kMenuTitleId) {
        p.fillRect(rc.ToQRect(), ToQColor(kMenuBackground));
        p.setFont(m_titleFont);
        p.setPen(ToQColor(kTitleText));
        const int x = rc.left + rc.Width() / 2;
        // The 4000-pixel box is centred on the line's middle, so a title that is too wide loses
        // both ends evenly to the clip.
        p.drawText(QRect(x - 2000, rc.top + 3, 4000, 400),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   GetItemText(int(item->itemData)));
    } else {
        const bool lit = item->itemState & (ODS_SELECTED | ODS_FOCUS);
        p.fillRect(rc.ToQRect(), ToQColor(lit ? kMenuHighlight : kMenuBackground));
        // The item data picks both text and icon, and icons start at data 2: data 5 takes the cell
        // at x = 90.
        const QRect cell((int(item->itemData) - 2) * kIconWidth, 0, kIconWidth, kIconHeight);
        DrawArtPart(
            p, QRect(rc.left, rc.top + (rc.Height() - kIconHeight) / 2, kIconWidth, kIconHeight),
            m_icons.For(p), cell);
        p.setFont(m_itemFont);
        const QString text = GetItemText(int(item->itemData));
        // The shadow goes first, one pixel right and down, so that the text covers it.
        TextOut(p, rc.left + 33, rc.top + 4, text, lit ? kShadowHighlighted : kShadowNormal);
        TextOut(p, rc.left + 32, rc.top + 3, text, lit ? kTextHighlighted : kTextNormal);
    }
    p.restore();
}

// Takes two passes, since the common width is known only once every line is measured. Heights of
// 20, 6 and 25 give tops at 1, 21 and 27 and a window 53 high, frame included.
void CMyMenu::Layout() {
    int width = 0;
    int y = kFrame;
    for (Item& item : m_items) {
        MEASUREITEMSTRUCT m;
        m.itemID = item.id;
        m.itemData = uintptr_t(item.data);
        MeasureItem(&m);
        width = std::max(width, int(m.itemWidth));
        item.rc = CRect(kFrame, y, kFrame, y + int(m.itemHeight));
        y += int(m.itemHeight);
    }
    width += kCheckMarkWidth;
    for (Item& item : m_items) item.rc.right = kFrame + width;
    setFixedSize(width + 2 * kFrame, y + kFrame);
}

// Accepts -1, so callers can pass the result of ItemAt or the highlight unchecked.
bool CMyMenu::IsChoosable(int index) const {
    if (index < 0 || index >= GetItemCount())
        return false;
    const Item& item = m_items[size_t(index)];
    return !item.disabled && item.id > kMenuSeparatorId;
}

int CMyMenu::ItemAt(const QPoint& point) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[size_t(i)].rc.PtInRect(point))
            return i;
    return -1;
}

void CMyMenu::SetHighlight(int index) {
    if (index != m_nHighlight) {
        m_nHighlight = index;
        update();
    }
}

void CMyMenu::MoveHighlight(int step) {
    const int count = GetItemCount();
    int index = m_nHighlight;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: with 5 lines, a step up from 0
        // gives 4. With no highlight, the search starts at the end the step comes from. If no line
        // can be chosen, the highlight stays as it was.
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (IsChoosable(index))
            return SetHighlight(index);
    }
}

void CMyMenu::Choose(int index) {
    // Stored before hiding, because hiding ends the loop that TrackPopupMenu waits in. The index
    // must be valid here.
    m_nChosen = m_items[size_t(index)].id;
    hide();
}

UINT CMyMenu::TrackPopupMenu(const QPoint& screenPoint, CDialogEx* owner) {
    Layout();
    QPoint at = screenPoint;
    if (const QScreen* s = owner ? owner->screen() : screen()) {
        const QRect area = s->availableGeometry();
        // On an area 1920 wide starting at 0, a menu of 137 pixels opens at x = 1783 at most. The
        // max keeps the clamp's bounds in order when the menu is larger than the area; its
        // top-left corner then stays visible.
        const int lastX = std::max(area.left(), area.x() + area.width() - width());
        const int lastY = std::max(area.top(), area.y() + area.height() - height());
        at.setX(std::clamp(at.x(), area.left(), lastX));
        at.setY(std::clamp(at.y(), area.top(), lastY));
    }
    move(at);
    // Cleared at each opening, or a dismissed menu would return the previous choice.
    m_nChosen = 0;
    m_nHighlight = -1;
    show();
    QEventLoop loop;
    m_pLoop = &loop;
    loop.exec();
    m_pLoop = nullptr;
    if (m_nChosen != 0 && owner)
        PostCommand(owner, int(m_nChosen));
    return m_nChosen;
}

void CMyMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The lines paint over this fill, except for the one-pixel frame at the edge.
    p.fillRect(rect(), ToQColor(kMenuHighlight));
    for (int i = 0; i < GetItemCount(); ++i) {
        const Item& item = m_items[size_t(i)];
        DRAWITEMSTRUCT d;
        d.itemID = item.id;
        d.itemData = uintptr_t(item.data);
        d.itemState = (item.disabled ? ODS_DISABLED : 0) | (i == m_nHighlight ? ODS_SELECTED : 0);
        d.hDC = &p;
        d.rcItem = item.rc;
        DrawItem(&d);
    }
}

void CMyMenu::mouseMoveEvent(QMouseEvent* e) {
    const int index = ItemAt(e->position().toPoint());
    SetHighlight(IsChoosable(index) ? index : -1);
}

void CMyMenu::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    if (!rect().contains(e->position().toPoint())) {
        hide();
        return;
    }
    const int index = ItemAt(e->position().toPoint());
    // A release on the title, the separator or a disabled line leaves the menu open.
    if (IsChoosable(index))
        Choose(index);
}

void CMyMenu::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
            hide();
            break;
        case Qt::Key_Down:
            MoveHighlight(1);
            break;
        case Qt::Key_Up:
            MoveHighlight(-1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (IsChoosable(m_nHighlight))
                Choose(m_nHighlight);
            break;
        default:
            QWidget::keyPressEvent(e);
    }
}

void CMyMenu::leaveEvent(QEvent*) {
    SetHighlight(-1);
}

void CMyMenu::hideEvent(QHideEvent*) {
    // Covers closings by Qt itself as well as by the handlers; without it TrackPopupMenu would
    // keep waiting. The pointer is null when no loop runs.
    if (m_pLoop)
        m_pLoop->exit();
}
