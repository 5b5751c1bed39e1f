/*
 * Keeps a kind and an editable flag for the cells of a report list and paints the cells by both.
 * DrawItem gets a row, takes each column's rectangle, picks the colours and hands the cell by kind
 * to the check, button or text drawing; the texts themselves stay in the base list's items. The
 * in-place editing shares the focus cell (m_focusRow, m_focusCol) and m_editing with this drawing,
 * so a change of either shows once the cell is redrawn. Setters for heights and character set just
 * record values; EnsureFonts turns them into fonts and a code page and has to run before Decode or
 * m_cellFont is used.
 */
#include "orvanta/controls/myeditgrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/dialogex.h"
#include "orvanta/platform/resources.h"

namespace {

constexpr COLORREF kButtonFace = 0xC0C0C0;
constexpr COLORREF kEmbossedGrey = 0x808080;

// The grid's check boxes (resource 151): clear, ticked, not editable; loaded once per ratio.
const CArtwork& CheckStrip() {
    // Built at the first call, not while the program's static objects are set up, when resources
    // or the application object may not be ready.
    static const CArtwork strip(151);
    return strip;
}

}  // namespace

CMyEditGrid::CMyEditGrid(QWidget* parent) : CListCtrl(parent) {
    for (auto& row : m_editable) row.fill(true);
    for (auto& row : m_kind) row.fill(EGC_TEXT);
    m_columnEditable.fill(true);
    m_columnKind.fill(EGC_TEXT);
    SetOwnerDraw(true);
    SetBkColor(kReadOnly);
    SetGridLines(true);
    // With this, eventFilter() gets the grid's own events before event() does, besides those of an
    // open editor, which ShowEditor adds.
    installEventFilter(this);
}

CMyEditGrid::~CMyEditGrid() {
    // Done while this object is still a complete CMyEditGrid: the editor is a child of the
    // viewport and would otherwise outlive the members that its event filter works on.
    HideEditor();
}

int CMyEditGrid::InsertColumn(int col, const QByteArray& heading, int format, int width,
                              int subItem, BOOL editable, int kind) {
    const int result = CListCtrl::InsertColumn(col, heading, format, width, subItem);
    // Columns from index 20 on have no slot in the tables; they read as editable text.
    if (result >= 0 && col >= 0 && col < kColumns) {
        // Writes the column's values over all 100 rows, so SetCellKind and SetCellEditable for
        // single cells must come after this call. The separate column entries serve rows 100 and
        // up.
        for (auto& row : m_editable) row[size_t(col)] = editable;
        for (auto& row : m_kind) row[size_t(col)] = kind;
        m_columnEditable[size_t(col)] = editable;
        m_columnKind[size_t(col)] = kind;
    }
    return result;
}

void CMyEditGrid::SetCellEditable(int row, int col, BOOL editable) {
    if (row >= 0 && row < kRows && col >= 0 && col < kColumns)
        m_editable[size_t(row)][size_t(col)] = editable;
}

void CMyEditGrid::SetCellKind(int row, int col, int kind) {
    if (row >= 0 && row < kRows && col >= 0 && col < kColumns)
        m_kind[size_t(row)][size_t(col)] = kind;
}

int CMyEditGrid::GetCellKind(int row, int col) const {
    if (col < 0 || col >= kColumns || row < 0)
        return EGC_TEXT;
    // Row 99 has its own entry; row 100 takes the column's, which SetCellKind cannot change.
    return row < kRows ? m_kind[size_t(row)][size_t(col)] : m_columnKind[size_t(col)];
}

bool CMyEditGrid::IsCellEditable(int row, int col) const {
    if (col < 0 || col >= kColumns || row < 0)
        return true;
    return row < kRows ? m_editable[size_t(row)][size_t(col)] : m_columnEditable[size_t(col)];
}

void CMyEditGrid::SetFontHeight(int height) {
    // Kept negative whatever sign comes in, so 14 and -14 are the same height and don't make
    // EnsureFonts rebuild. FontOfHeight takes the absolute value as a pixel size.
    m_cellFontHeight = -std::abs(height);
}

void CMyEditGrid::SetListFontHeight(int height) {
    m_listFontHeight = -std::abs(height);
}

void CMyEditGrid::SetCharset(BYTE charset) {
    m_charset = charset;
}

void CMyEditGrid::SetFocusRow(int row) {
    // The row is held twice, here for the focus cell and in the base list as its focused item; the
    // two must move together. The column exists only here.
    m_focusRow = row;
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CMyEditGrid::ClearOptions() {
    if (m_combo)
        m_combo->clear();
}

void CMyEditGrid::AddOption(const QByteArray& text) {
    if (m_combo)
        m_combo->addItem(DecodeCodePage(text, CodePage()));
}

int CMyEditGrid::CodePage() const {
    return CodePageForCharset(m_charset);
}

void CMyEditGrid::EnsureFonts() {
    // Rebuilt only when a height or the character set changed since the last drawing.
    if (m_fontsBuilt && m_charset == m_builtCharset && m_cellFontHeight == m_builtCellHeight &&
        m_listFontHeight == m_builtListHeight)
        return;
    m_builtCellHeight = m_cellFontHeight;
    m_builtListHeight = m_listFontHeight;
    m_cellFont = FontOfHeight(m_cellFontHeight);
    m_listFont = FontOfHeight(m_listFontHeight);
    m_builtCharset = m_charset;
    m_fontsBuilt = true;
    // Decode and Encode follow the character set from this point; until then they use the code
    // page set before.
    SetCodePage(CodePage());
}

QFont CMyEditGrid::FontOfHeight(int height) const {
    QFont f = font();
    f.setPixelSize(std::abs(height));
    return f;
}

int CMyEditGrid::CellContentWidth(int row, int col) const {
    // The drawing moves a cell in by one pixel on the left; a text keeps a margin each side.
    constexpr int kInset = 1;
    if (GetCellKind(row, col) == EGC_CHECK)
        return kInset + kCheckSize + 2 * kTextMargin;
    // Uses the heights and character set as they are now, not m_cellFont or Decode, which may lag
    // behind until the next EnsureFonts. A text 50 pixels wide needs 1 + 50 + 4 = 55, a check box
    // 1 + 20 + 4 = 25.
    const QFontMetrics fm(FontOfHeight(m_cellFontHeight), viewport());
    const QString text = DecodeCodePage(CellText(row, col), CodePage());
    return kInset + fm.horizontalAdvance(text) + 2 * kTextMargin;
}

QByteArray CMyEditGrid::CellText(int row, int col) const {
    return GetItemText(row, col);
}

void CMyEditGrid::StoreCellText(int row, int col, const QByteArray& text) {
    SetItemText(row, col, text);
    RedrawCell(row, col);
}

bool CMyEditGrid::CellRect(int row, int col, CRect* rect) const {
    return GetSubItemRect(row, col, LVIR_LABEL, rect);
}

void CMyEditGrid::RedrawCell(int row, int col) {
    CRect r;
    if (CellRect(row, col, &r))
        RedrawRect(r);
}

LRESULT CMyEditGrid::SendCellNotify(UINT code) {
    NMSMARTCELL nm;
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = uintptr_t(GetDlgCtrlID());
    nm.hdr.code = code;
    // The notification always speaks of the focus cell, so the focus must be on the cell in
    // question before the call. The structure lives on the stack and ends with this method; a
    // receiver must not keep its address.
    nm.row = m_focusRow;
    nm.col = m_focusCol;
    return SendMessageTo(FindOwnerDialog(this), WM_NOTIFY, WPARAM(GetDlgCtrlID()),
                         reinterpret_cast<LPARAM>(&nm));
}

void CMyEditGrid::PostBeginEdit() {
    // Mode 1 puts the caret behind the text instead of selecting it, so further typing adds to
    // what is there.
    PostCall(this, [this] { BeginEdit(1, nullptr); });
}

void CMyEditGrid::focusInEvent(QFocusEvent* e) {
    CListCtrl::focusInEvent(e);
    // The focus rectangle in DrawItem depends on hasFocus(); the highlight of the selected cell
    // does not.
    viewport()->update();
}

void CMyEditGrid::focusOutEvent(QFocusEvent* e) {
    CListCtrl::focusOutEvent(e);
    viewport()->update();
}

void CMyEditGrid::DrawItem(DRAWITEMSTRUCT* dis) {
    QPainter& p = *dis->hDC;
    EnsureFonts();
    p.setFont(m_cellFont);
    const int row = int(dis->itemID);
    const bool gridEnabled = isEnabled();
    for (int col = 0; col < GetColumnCount(); ++col) {
        CRect rect;
        if (!CellRect(row, col, &rect))
            continue;
        // Leaves one pixel at the left and bottom free for the grid lines. BeginEdit insets the
        // editor by the same amounts.
        rect.left += 1;
        rect.bottom -= 1;
        const int kind = GetCellKind(row, col);
        const bool editable = IsCellEditable(row, col);
        // A focus cell that is not editable counts as not selected and gets neither highlight nor
        // focus rectangle.
        const bool selected = row == m_focusRow && col == m_focusCol && editable;
        // A selected cell's text, a choice's too, stands on the system's highlight in its
        // highlight text.
        const QColor ink =
            gridEnabled && selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ToQColor(kText);
        QColor back = ToQColor(kCell);
        // The order decides: a disabled grid hides the selection, and a selected check box shows
        // the highlight instead of the read-only colour.
        if (!gridEnabled)
            back = ToQColor(kReadOnly);
        else if (selected)
            back = GetSysColor(COLOR_HIGHLIGHT);
        else if (!editable || kind == EGC_CHECK)
            back = ToQColor(kReadOnly);
        p.save();
        // Keeps long texts inside their cell. The clip intersects with the current one, so it must
        // be restored before the next column or nothing more would show.
        p.setClipRect(rect.ToQRect(), Qt::IntersectClip);
        if (kind == EGC_CHECK)
            DrawCheck(p, row, col, rect, back);
        else if (kind == EGC_BUTTON)
            DrawButtonCell(p, row, col, rect);
        else
            DrawTextCell(p, row, col, rect, ink, back);
        p.restore();
        if (selected && hasFocus() && kind != EGC_BUTTON)
            DrawFocusRect(p, rect);
    }
}

void CMyEditGrid::DrawCheck(QPainter& p, int row, int col, const CRect& rect, const QColor& back) {
    p.fillRect(rect.ToQRect(), back);
    // Offset into the strip: 0 clear, 20 ticked, 40 not editable. The editable test comes first,
    // so a locked cell doesn't show its value. Any text but "0", an empty one too, counts as
    // ticked, as in BeginEdit's toggle.
    const int source = !IsCellEditable(row, col) ? 2 * kCheckSize
                       : CellText(row, col) != "0" ? kCheckSize
                                                   : 0;
    const int x = rect.left + (rect.Width() - kCheckSize) / 2;
    const int y = rect.top + (rect.Height() - kCheckSize) / 2 + 1;
    if (const QImage& strip = CheckStrip().For(p); !strip.isNull())
        DrawArtPart(p, QRect(x, y, kCheckSize, kCheckSize), strip,
                    QRect(source, 0, kCheckSize, kCheckSize));
}

void CMyEditGrid::DrawButtonCell(QPainter& p, int row, int col, CRect rect) {
    p.fillRect(rect.ToQRect(), ToQColor(kButtonFace));
    rect.DeflateRect(1, 1);
    // A button has no editor widget; m_editing on the focus cell is what makes it look pressed.
    const bool pressed = m_editing && row == m_focusRow && col == m_focusCol;
    // CRect's right and bottom lie outside the area, hence the - 1: left 10 and right 60 become 11
    // and 59 after deflating, and the lines run from 11 to 58.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    if (pressed) {
        p.setPen(Qt::black);
        p.drawPolyline(QPolygon({QPoint(l, b), QPoint(l, t), QPoint(r, t)}));
        p.setPen(Qt::white);
        p.drawPolyline(QPolygon({QPoint(r, t + 1), QPoint(r, b), QPoint(l + 1, b)}));
    } else {
        p.setPen(Qt::white);
        p.drawPolyline(QPolygon({QPoint(l, b - 1), QPoint(l, t), QPoint(r - 1, t)}));
        p.setPen(Qt::black);
        p.drawPolyline(QPolygon({QPoint(r, t), QPoint(r, b), QPoint(l, b)}));
    }
    const QString caption = Decode(CellText(row, col));
    const QFontMetrics fm(p.font(), p.device());
    const int x = rect.left + (rect.Width() - fm.horizontalAdvance(caption)) / 2;
    const int y = rect.top + (rect.Height() - fm.height()) / 2 + fm.ascent();
    // A white copy one pixel down and right under the grey caption gives the embossed look of a
    // disabled button.
    if (!IsCellEditable(row, col)) {
        p.setPen(Qt::white);
        p.drawText(QPoint(x + 1, y + 1), caption);
        p.setPen(ToQColor(kEmbossedGrey));
    } else {
        p.setPen(ToQColor(kText));
    }
    p.drawText(QPoint(x, y), caption);
}

void CMyEditGrid::DrawTextCell(QPainter& p, int row, int col, const CRect& rect, const QColor& ink,
                               const QColor& back) {
    p.fillRect(rect.ToQRect(), back);
    const QString text = Decode(CellText(row, col));
    const QFontMetrics fm(p.font(), p.device());
    const int width = fm.horizontalAdvance(text);
    const int format = GetColumnFormat(col) & LVCFMT_JUSTIFYMASK;
    int x = rect.left + kTextMargin;
    // In a cell 100 wide a text of 30 starts 35 from the left when centred and 68 when
    // right-aligned. A centred first column stays centred even with m_rightAlignFirstColumn set.
    if (format == LVCFMT_CENTER)
        x = rect.left + (rect.Width() - width) / 2;
    else if (format == LVCFMT_RIGHT || (col == 0 && m_rightAlignFirstColumn))
        x = rect.left + rect.Width() - width - kTextMargin;
    p.setPen(ink);
    // drawText takes the baseline, so the ascent is added to the centred top: height 20, font
    // height 16 and ascent 13 give top + 15.
    p.drawText(QPoint(x, rect.top + (rect.Height() - fm.height()) / 2 + fm.ascent()), text);
}
