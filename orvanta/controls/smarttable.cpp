/*
 * Builds one table out of two lists side by side, row headings on the left and data on the right,
 * scrolled by two bars of its own while the lists' bars stay hidden. The constructor makes the
 * children, Create sets the lists up inside the table, and UpdateLayout then shares out the area
 * within the margins. Moves and resizes end in that same layout, which relies on Create having
 * run. The code page is kept here and handed on to both lists and their tips.
 */
#include "orvanta/controls/smarttable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/scrollbar.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/sharedfonts.h"

namespace {

constexpr DWORD kListStyle = WS_BORDER | LVS_OWNERDRAWFIXED;
constexpr int kInitialRowHeaderWidth = 100;

}  // namespace

CSmartTable::CSmartTable()
    : m_cells(size_t(kMaxRows) * kMaxColumns),
      m_codePage(CodePageForLanguage(int(GetInterfaceLanguage()))) {
    // Made without a parent, so the destructor deletes both lists itself; the scroll bars are
    // children and go with the widget.
    m_rowList = new CExtListCtrl;
    m_dataList = new CExtListCtrl;
    m_vBar = new CScrollBar(Qt::Vertical, this);
    m_hBar = new CScrollBar(Qt::Horizontal, this);
    m_vBar->SetActionHandler([this](int code, int pos) { OnVScroll(code, pos); });
    m_hBar->SetActionHandler([this](int code, int pos) { OnHScroll(code, pos); });
    // Called for its side effect: the strip is constructed now and not during the first paint.
    CellStrip();
}

CSmartTable::~CSmartTable() {
    // An open editor goes with the table's children; it must not report to the table then.
    if (m_activeEditor)
        m_activeEditor->removeEventFilter(this);
    m_editing = 0;
    // The lists may still ask about cells while they go; the cells go after them.
    delete m_rowList;
    delete m_dataList;
    m_rowList = m_dataList = nullptr;
}

BOOL CSmartTable::Create(UINT id, QWidget* parent, CRect rect, BOOL rightToLeft) {
    m_id = int(id);
    setParent(parent);
    setGeometry(rect.ToQRect());
    // Keeps the children off the one-pixel frame that paintEvent draws, as UpdateLayout works
    // within contentsRect.
    setContentsMargins(1, 1, 1, 1);
    // The sizes given here are provisional; UpdateLayout replaces them.
    m_rowList->Create(kListStyle, CRect(0, 0, kInitialRowHeaderWidth, 100), this, kRowHeaderId,
                      rightToLeft);
    m_dataList->Create(kListStyle, CRect(kInitialRowHeaderWidth, 0, 200, 100), this, kDataId,
                       rightToLeft);
    for (CExtListCtrl* list : {m_rowList, m_dataList}) {
        list->HideScrollBars(TRUE, TRUE);
        // Both lists need the same header height, or headings and data rows would not line up.
        list->SetHeaderHeight(kHeaderHeight);
        list->SetGridLines(true);
        list->SetCodePage(m_codePage);
        list->m_tip.SetCodePage(m_codePage);
    }
    m_rowList->SetBkColor(kRowHeaderBackground);
    m_dataList->SetBkColor(kDataBackground);
    m_rowList->InsertColumn(0, "##", LVCFMT_LEFT, kInitialRowHeaderWidth);
    m_rowList->setFont(GetSharedFont(SharedFont::Bold14));
    m_dataList->setFont(GetSharedFont(SharedFont::Bold12));
    m_rightToLeft = rightToLeft ? 1 : 0;
    // setParent leaves a widget hidden, so it has to be shown again.
    show();
    raise();
    return TRUE;
}

void CSmartTable::SetCodePage(int codePage) {
    m_codePage = codePage;
    for (CExtListCtrl* list : {m_rowList, m_dataList}) {
        list->SetCodePage(codePage);
        list->m_tip.SetCodePage(codePage);
    }
    update();
}

int CSmartTable::RowHeaderWidth() const {
    // Headings are measured in the application's font, not the list's.
    const QFontMetrics fm(QApplication::font());
    int widest = 0;
    for (int row = 0; row < m_rowList->GetItemCount(); ++row)
        widest =
            std::max(widest, fm.horizontalAdvance(DecodeCodePage(GetRowHeading(row), m_codePage)));
    // Adds 40 to the widest heading and never goes below 50: a heading of 70 gives 110, a table
    // without rows gives 50.
    return std::max(50, widest + 40);
}

void CSmartTable::UpdateLayout() {
    m_rowList->SetHeaderOwnerDraw();
    m_dataList->SetHeaderOwnerDraw();
    const int W = RowHeaderWidth();
    const QRect client = contentsRect();
    const int w = client.width(), h = client.height(), x0 = client.left(), y0 = client.top();
    const int cxV = ScrollBarExtent(), cyH = ScrollBarExtent();
    m_vBar->setGeometry(x0 + w - cxV, y0, cxV, std::max(0, h - cyH));
    m_hBar->setGeometry(x0, y0 + h - cyH, std::max(0, w - cxV), cyH);
    // One pixel wider than the column, so the list reaches under the data list, which starts at x0
    // + W, and their borders share a pixel column. The maxima keep sizes from going negative in a
    // small window.
    m_rowList->setGeometry(x0, y0, W + 1, std::max(0, h - cyH));
    m_rowList->SetColumnWidth(0, W);
    m_dataList->setGeometry(x0 + W, y0, std::max(0, w - W - cxV), std::max(0, h - cyH));

    const int columns = GetColumnCount();
    const int firstWidth = m_dataList->GetColumnWidth(0);
    // Horizontal scrolling counts columns and takes the first one's width for all: w = 400, a row
    // list of 111 and a first column of 100 give a page of 2. A zero width makes the page equal
    // the column count, which disables the bar and avoids dividing by zero.
    const int hPage = firstWidth ? (w - m_rowList->width()) / firstWidth : columns;
    const int rows = GetRowCount();
    const int vPage = m_rowList->GetCountPerPage();
    const std::pair<CScrollBar*, std::pair<int, int>> bars[] = {{m_hBar, {columns, hPage}},
                                                                {m_vBar, {rows, vPage}}};
    for (const auto& [bar, info] : bars) {
        const auto [count, page] = info;
        // A bar works only when something is out of view: 50 rows with 20 to a page get the range
        // 0 to 49, while 20 rows with 20 to a page disable it.
        if (page < count) {
            bar->EnableScrollBar(true);
            bar->SetScrollInfo(0, count - 1, page, 0);
        } else {
            bar->EnableScrollBar(false);
        }
    }
}

void CSmartTable::MoveWindow(int x, int y, int cx, int cy, BOOL) {
    // The window system's hiding during the layout is not needed: painting is buffered.
    setGeometry(x, y, cx, cy);
    // Called directly because setGeometry sends no resize event when the size is unchanged, and
    // postpones it while the widget is hidden.
    UpdateLayout();
}

void CSmartTable::MoveWindow(const CRect& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CSmartTable::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A resize can come before Create, while the lists have no parent or columns yet; the parent
    // test skips the layout until then.
    if (m_rowList && m_dataList && m_rowList->parentWidget() == this)
        UpdateLayout();
}

void CSmartTable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    // A one-pixel outline reaches one past the rectangle's width and height, so without the
    // adjustment the right and bottom edges would fall outside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
