// Two services of the configuration dialog around its table: the Delete key on a cell, which
// asks and then stores the empty value of the cell's kind, and the tip of the cell under the
// mouse, the item's name filled in for the element the cell shows.

#include <QCursor>
#include <cstring>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/config/itemcells.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/platform/messagebox.h"

namespace {

constexpr int kClearQuestionText = 160;
constexpr int kWarningCaption = 12;
constexpr int kDayNameFirst = 533;

bool IsClearable(int cellKind) {
    switch (cellKind) {
        case SCK_OPTIONS:
        case SCK_CHECK:
        case SCK_RADIO:
        case SCK_BUTTON:
        case SCK_ICON:
        case SCK_CALLBACK:
            return false;
        default:
            return true;
    }
}

// The number of a check-box tip, with its channel type for the back-up item.
QByteArray TipPart(const CFG_ITEM* item, int number) {
    QByteArray part = QByteArray::number(number);
    if (!IsItemNumber(item, kItemNoChannelBackup))
        return part;
    ConfigItemHook typeText = GetItemHook(item, CFG_ATTR_HOOK);
    if (const int t = typeText ? typeText(number - 1) : 0)
        part += QByteArray(" (") + PanelText(t) + ")";
    return part;
}

}  // namespace

void CConfigModeDlg::OnCellClear(const NMHDR* notify, LRESULT* result) {
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NMSMARTCELL*>(notify);
    if (!nm || nm->row < 0 || nm->col < 0)
        return;
    const int row = nm->row, col = nm->col;
    const auto* item = static_cast<const CFG_ITEM*>(m_table.GetCellData(row, col));
    CurrentConfigItem = item;
    const CSmartCell* cell = m_table.GetCell(row, col);
    if (!item || !cell)
        return;
    if (m_table.IsCellReadOnly(row, col) || m_table.IsCellDisabled(row, col) ||
        !IsClearable(cell->GetKind()) || IsItemNumber(item, kItemNoSystemDateTime))
        return;
    MessageBoxRequest box;
    box.owner = this;
    box.text = InterfaceText(kClearQuestionText);
    box.caption = InterfaceText(kWarningCaption);
    box.style = MB_YESNO | MB_ICONQUESTION;
    if (RunMessageBox(box) != IDYES) {
        m_table.SetFocus();
        return;
    }
    const int kind = cell->GetKind();
    if (kind == SCK_TEXT) {
        m_table.SetCellText(row, col, QByteArray());
    } else if (kind == SCK_DATETIME || kind == SCK_DATE || kind == SCK_TIME) {
        const CTime empty = EmptyCellTime();
        m_table.SetCell(row, col, kind, QByteArray(), &empty);
    } else {
        const int empty = kind == SCK_CODE ? int(0xFFFFFFFFu) : 0;
        m_table.SetCell(row, col, kind, QByteArray(), &empty);
    }
    OnCellChanged(notify, nullptr);
    // A refused value has reopened the cell's editor, which keeps the focus.
    if (m_table.IsEditing())
        return;
    m_table.SelectCell(row, col);
    m_table.SetFocus();
}

LRESULT CConfigModeDlg::OnCellToolTip(WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    const QPoint at = m_table.DataList()->viewport()->mapFromGlobal(QCursor::pos());
    int row = -1, col = -1;
    if (!m_table.HitTest(at.x(), at.y(), &row, &col) || row < 0 || col < 0)
        return 0;
    const auto* item = static_cast<const CFG_ITEM*>(m_table.GetCellData(row, col));
    if (!item)
        return 0;
    QByteArray tip(PanelText(item->name));
    const int rowData = int(m_table.GetRowData(row));
    if (item->kind == kItemInformation) {
        // The row's heading stands beside it; its tip shows the panel's answer, which can be
        // wider than the cell and the table (the Ethernet module's).
        if (const std::string answer = ItemInformationText(item); !answer.empty())
            tip = QByteArray::fromStdString(answer);
    } else if (item->kind == kItemBits) {
        const bool swapped = item->swap && ItemDimension(item->r) >= 2;
        const QByteArray part0 = TipPart(item, rowData + 1);
        const QByteArray part1 = TipPart(item, col + 1);
        // Both at once, so that a number put in for one is never taken for the other.
        QByteArray filled;
        for (qsizetype k = 0; k < tip.size(); ++k) {
            if (tip[k] == '%' && k + 1 < tip.size() && (tip[k + 1] == '1' || tip[k + 1] == '2')) {
                const bool first = tip[k + 1] == '1';
                filled += first != swapped ? part0 : part1;
                ++k;
            } else {
                filled += tip[k];
            }
        }
        tip = filled;
    } else if (item->kind == kItemWeekdays) {
        tip = Substitute(tip, "%d", QByteArray::number(col + 1));
        tip = Substitute(tip, "%s", PanelText(kDayNameFirst + rowData));
    } else {
        const QByteArray n =
            QByteArray::number(TipElementNumber(item->kind, rowData, row, col, IsTransposedPage()));
        tip = Substitute(Substitute(tip, "%2", n), "%d", n);
    }
    tip = tip.left(qsizetype(size) - 1);
    std::memcpy(out, tip.constData(), size_t(tip.size()));
    out[tip.size()] = '\0';
    m_table.DataList()->m_tip.m_tipText = tip;
    return 1;
}
