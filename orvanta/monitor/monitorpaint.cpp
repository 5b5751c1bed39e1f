// The monitor's painting: the whole client area through a back buffer (background, bands,
// buttons and the state grid, whose cell tips are set on the way), and the log list's rows.

#include <QPaintEvent>
#include <QPainter>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/panelmarkup.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/sharedfonts.h"

namespace {

constexpr unsigned kHebrew = 2;

// A log line's text begins 2 pixels inside the edge of its column.
int LogTextRoom(const CRect& column) {
    return column.Width() - 2;
}

// The bytes a log line's text is drawn from in Hebrew, right to left. A line without a Hebrew
// letter is drawn as written: its names' brackets as in English.
QByteArray RightToLeftLogText(const LOG_LINE& line) {
    const QByteArray text = EncodeUi(line.text);
    return HoldsRightToLeftLetter(text) ? text : EncodeUi(NameBracketsAsWritten(line.text));
}

}  // namespace

void CMonitorDlg::paintEvent(QPaintEvent* e) {
    // The buffer has the window's pixels: on a dense screen its pictures and text are drawn
    // for the screen, not enlarged.
    const qreal ratio = devicePixelRatioF();
    if (m_backBuffer.size() != size() * ratio || m_backBuffer.devicePixelRatio() != ratio) {
        m_backBuffer = QImage(size() * ratio, QImage::Format_RGB32);
        m_backBuffer.setDevicePixelRatio(ratio);
    }
    DrawStateGrid(m_backBuffer, GetClientRect());
    QPainter painter(this);
    painter.setClipRect(e->rect());
    painter.drawImage(QPoint(0, 0), m_backBuffer);
    DrawButtonFocusFrame(painter);
}

void CMonitorDlg::DrawStateGrid(QImage& dc, const CRect& client) {
    QPainter painter(&dc);
    FillBackground(painter, client);
    for (int i = 0; i < kMonitorButtonCount; ++i) {
        const MonitorButton& b = MonitorButtons[i];
        const QPoint source =
            m_nButtonState[i] == 2 ? QPoint(b.hotX, b.hotY) : QPoint(b.normalX, b.normalY);
        DrawArtPart(painter, m_rcButtons[i].ToQRect(), m_buttonImages.For(painter),
                    QRect(source, QSize(kMonitorButtonSize, kMonitorButtonSize)));
    }
    // The cell count counts the cells as they are drawn; the icons' tools follow it.
    m_nCellCount = 0;
    int x = m_rcGrid.left, y = m_rcGrid.top;
    m_cellTitles.clear();
    for (StateIcon& icon : CollectStateIcons()) {
        m_cellTitles.push_back(icon.title);
        DrawStateIcon(painter, icon.index, icon.title, x, y, m_nCellCount == m_nFocusedCell);
        ++m_nCellCount;
    }
    const int cells = m_rcGrid.Width() * m_rcGrid.Height() / (kGridCellSize * kGridCellSize);
    for (int n = m_nCellCount; n < cells; ++n)
        m_tooltip.UpdateTipText(QByteArray(), this, UINT(n + 8));
}

// One cell: the icon, its tip (title and detail) and, with the keyboard on the grid, the
// focus mark. The position moves on to the next cell.
void CMonitorDlg::DrawStateIcon(QPainter& dc, int index, QByteArray& title, int& x, int& y,
                                bool focus) {
    int sx = 0, sy = 0;
    GetStateIconPosition(index, &sx, &sy);
    DrawArtPart(dc, QRect(x, y, kGridCellSize, kGridCellSize), m_stateIcons.For(dc),
                QRect(sx, sy, kGridCellSize, kGridCellSize));
    m_tooltip.UpdateTipText(BuildCellTipText(index, title, m_tipDC.get()), this,
                            UINT(m_nCellCount + 8));
    if (focus && focusWidget() == GetDlgItem(IDC_GRID_HOLDER)) {
        dc.save();
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(QRect(x, y, kGridCellSize - 1, kGridCellSize - 1));
        dc.restore();
    }
    title.clear();
    x += kGridCellSize;
    if (x >= m_rcGrid.right) {
        x = m_rcGrid.left;
        y += kGridCellSize;
    }
}

void CMonitorDlg::GetCellRect(int n, CRect* out) const {
    const int x = m_rcGrid.left + kGridCellSize * (n % m_nGridColumns);
    const int y = m_rcGrid.top + kGridCellSize * (n / m_nGridColumns);
    *out = CRect(x, y, x + kGridCellSize, y + kGridCellSize);
}

QByteArray CMonitorDlg::GetToolText(UINT id) const {
    tagRICHTOOLTIP_INFO info;
    return m_tooltip.GetToolInfo(info, const_cast<CMonitorDlg*>(this), id) ? info.text
                                                                           : QByteArray();
}

const QByteArray& CMonitorDlg::GetCellTitle(int n) const {
    static const QByteArray none;
    return n >= 0 && n < int(m_cellTitles.size()) ? m_cellTitles[size_t(n)] : none;
}

BOOL CMonitorDlg::BuildCellTip(int index, QByteArray& out) const {
    return ::BuildCellTip(index, m_tooltip.IsWindowCreated() ? m_tipDC.get() : nullptr, &out)
               ? TRUE
               : FALSE;
}

void CMonitorDlg::BuildPanelMarkup(int row, QByteArray& out) const {
    ::BuildPanelMarkup(row, m_tooltip.IsWindowCreated() ? m_tipDC.get() : nullptr, &out);
}

void CMonitorDlg::OnDrawItem(const ListBoxDrawItem& item) {
    if (item.CtlID != IDC_LOG_LIST)
        return;
    QPainter& dc = *item.dc;
    dc.setFont(GetSharedFont(SharedFont::Normal14));
    const CRect& r = item.rcItem;
    dc.fillRect(r.ToQRect(), ToQColor(item.selected ? 0x754E2C : 0xFFE7D9));
    const LOG_LINE* line = m_logLines.Line(item.itemData);
    if (!line)
        return;
    const CRect time(r.left, r.top, r.left + m_nTimeWidth, r.bottom);
    dc.fillRect(time.ToQRect(), ToQColor(0xD0A080));
    const QFontMetrics fm(dc.font());
    const int top = r.top + (r.Height() - fm.height()) / 2;
    const QRect timeText(r.left + 2, top, fm.horizontalAdvance(line->time), fm.height());
    dc.setClipRect(time.ToQRect());
    dc.fillRect(timeText, ToQColor(item.selected ? 0x754E2C : 0xD0A080));
    dc.setPen(item.selected ? Qt::white : Qt::black);
    dc.drawText(timeText, Qt::AlignLeft | Qt::AlignTop, line->time);
    dc.setClipping(false);
    DrawLogText(item, *line);
    if (line->category != -1) {
        const int k = LogIconIndex(line->category);
        if (k < 12)
            DrawArtPart(dc, QRect(r.left + m_nTimeWidth + 5, r.top, 20, 20), m_logIcons.For(dc),
                        QRect(20 * k, 0, 20, 20));
    }
}

CRect CMonitorDlg::LogTextColumn(const CRect& row) const {
    return CRect(row.left + m_nTimeWidth + 30, row.top, row.right, row.bottom);
}

// A text too long for its column ends in an ellipsis where it is cut (LogRowTip gives it
// whole).
void CMonitorDlg::DrawLogText(const ListBoxDrawItem& item, const LOG_LINE& line) {
    QPainter& dc = *item.dc;
    const CRect& r = item.rcItem;
    const CRect column = LogTextColumn(r);
    const QFontMetrics fm(dc.font(), dc.device());
    const int top = r.top + (r.Height() - fm.height()) / 2;
    if (GetInterfaceLanguage() == kHebrew) {
        // Hebrew runs right to left, right-aligned in the text column.
        DrawRightToLeftText(FitRightToLeftText(RightToLeftLogText(line), fm, LogTextRoom(column)),
                            &dc, column, TA_RIGHT);
        return;
    }
    const QString shown = FitText(line.text, fm, LogTextRoom(column));
    dc.setClipRect(column.ToQRect());
    const QRect text(column.left + 2, top, fm.horizontalAdvance(shown), fm.height());
    dc.fillRect(text, ToQColor(item.selected ? 0x754E2C : 0xFFE7D9));
    dc.drawText(text, Qt::AlignLeft | Qt::AlignTop, shown);
    dc.setClipping(false);
}

QString CMonitorDlg::LogRowTip(int index) const {
    const LOG_LINE* line = m_logLines.Line(m_ctlLog->GetItemData(index));
    if (!line)
        return {};
    const QFontMetrics fm(GetSharedFont(SharedFont::Normal14), m_ctlLog->viewport());
    const int room = LogTextRoom(LogTextColumn(m_ctlLog->GetItemRect(index)));
    if (GetInterfaceLanguage() == kHebrew) {
        const QByteArray text = RightToLeftLogText(*line);
        return RightToLeftTextCut(text, fm, room)
                   ? RightToLeftWholeTextTip(text, CodePageForLanguage(kHebrew))
                   : QString();
    }
    return TextCut(line->text, fm, room) ? WholeTextTip(line->text) : QString();
}
