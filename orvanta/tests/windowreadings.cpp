/*
 * Reads the texts of a window back from its picture and stores each beside the text its control
 * holds, for a caller to compare. ReadAll goes through the visible controls, and a reader for each
 * kind works out where the text was drawn. All of them end in Read, which turns that area into
 * window coordinates and adds one reading. The areas come from the live controls, so the picture
 * must show the window in its present state. Texts of lists and tables that are scrolled out or
 * cut off are left out.
 */
#include "orvanta/tests/windowreadings.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <algorithm>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/headerctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/myeditgrid.h"
#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/syscolors.h"
#include "orvanta/monitor/listboxex.h"
#include "orvanta/tooltip/richtooltip.h"

void WindowReader::ReadAll() {
    if (auto* tip = qobject_cast<CRichToolTip*>(m_window))
        ReadTip(tip);
    ReadFields();
    // isVisibleTo asks whether the control shows whenever the window does, so controls on hidden
    // pages are left out even if the window itself is not on the screen.
    for (CSmartTable* t : m_window->findChildren<CSmartTable*>())
        if (t->isVisibleTo(m_window))
            ReadTable(t);
    for (CMyEditGrid* g : m_window->findChildren<CMyEditGrid*>())
        if (g->isVisibleTo(m_window))
            ReadGrid(g);
    for (CListBoxEx* l : m_window->findChildren<CListBoxEx*>())
        if (l->isVisibleTo(m_window))
            ReadLog(l);
}

// area is in the coordinates of in, which must be the window or lie inside it; owner is only the
// control named in the reading. An area at (3, 3) of a viewport placed at (10, 40) is read at (13,
// 43) of the picture.
void WindowReader::Read(const QString& what, const QWidget* owner, const QWidget* in,
                        const QRect& area, const QString& text) {
    const QRect place(in->mapTo(m_window, area.topLeft()), area.size());
    m_readings.push_back({what, owner, text, ReadText(m_picture, place)});
}

// Ends the area one pixel before the text cursor, which could otherwise be read as a letter. With
// the cursor at x = 50 in a line that starts at x = 2 of the field, the area ends at 51. Text to
// the right of the cursor is cut off too.
QRect WindowReader::LeftOfCursor(QRect area, QWidget* field, QLineEdit* line) {
    if (line && line->hasFocus()) {
        const QRect cursor = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        area.setRight(std::min(area.right(), line->mapTo(field, cursor.topLeft()).x() - 1));
    }
    return area;
}

void WindowReader::ReadFields() {
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        // findChildren also returns controls in separate windows below this one, such as an open
        // drop-down list; they are not in this picture.
        if (!w->isVisibleTo(m_window) || !w->isEnabled() || w->window() != m_window)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox o;
            o.initFrom(combo);
            // initFrom fills in only what all widgets have in common, so whether the box can be
            // edited must be added before the style is asked for the text's place.
            o.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &o,
                                                               QStyle::SC_ComboBoxEditField, combo);
            Read(QStringLiteral("list box"), w, w, field.adjusted(1, 1, -1, -1),
                 combo->currentText());
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            QStyleOptionSpinBox o;
            o.initFrom(spin);
            o.subControls = QStyle::SC_SpinBoxEditField;
            const QRect field = spin->style()->subControlRect(QStyle::CC_SpinBox, &o,
                                                              QStyle::SC_SpinBoxEditField, spin);
            Read(QStringLiteral("picker"), w, w,
                 LeftOfCursor(field.adjusted(1, 1, -1, -1), w, spin->findChild<QLineEdit*>()),
                 spin->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The edit line inside a list box or a picker is read as part of it.
            if (qobject_cast<QComboBox*>(w->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;
            // displayText is what the line draws, which differs from its content when the input is
            // masked.
            Read(QStringLiteral("edit box"), w, w,
                 LeftOfCursor(w->rect().adjusted(3, 3, -3, -3), w, edit), edit->displayText());
        }
    }
}

void WindowReader::ReadHeadings(CListCtrl* list) {
    CHeaderCtrl* header = list->GetHeaderCtrl();
    if (!header || !header->isVisibleTo(m_window))
        return;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        const QString text = list->Decode(list->GetColumnHeading(i)).trimmed();
        const QRect r = header->GetItemRect(i).ToQRect().adjusted(3, 3, -3, -3);
        // A heading that is partly scrolled out would be read incomplete, so it must lie wholly
        // inside the header.
        if (!text.isEmpty() && header->rect().contains(r))
            Read(QStringLiteral("heading"), list, header, r, text);
    }
}

void WindowReader::ReadTable(CSmartTable* table) {
    CExtListCtrl* data = table->DataList();
    ReadHeadings(data);
    const QRect shown = data->viewport()->rect();
    for (int row = data->GetTopIndex(); row < table->GetRowCount(); ++row) {
        CRect heading;
        table->RowHeaderList()->GetSubItemRect(row, 0, LVIR_LABEL, &heading);
        const QRect h = heading.ToQRect().adjusted(3, 3, -3, -3);
        // Rows only go further down from here, so the first one that does not fit ends the table.
        if (!shown.contains(h))
            break;
        const QByteArray title = table->GetRowHeading(row);
        if (!title.trimmed().isEmpty())
            Read(QStringLiteral("row heading"), table, table->RowHeaderList()->viewport(), h,
                 QString::fromLatin1(title));
        for (int col = 0; col < table->GetColumnCount(); ++col) {
            CSmartCell* cell = table->GetCell(row, col);
            if (!cell || cell->IsDisabled())
                continue;
            const int kind = cell->GetKind();
            // These kinds have no text to compare with the picture.
            if (kind == SCK_CHECK || kind == SCK_RADIO || kind == SCK_ICON)
                continue;
            const QByteArray text = kind == SCK_BUTTON ? cell->GetText() : cell->DisplayText();
            CRect r;
            data->GetSubItemRect(row, col, LVIR_LABEL, &r);
            QRect area = r.ToQRect().adjusted(3, 3, -3, -3);
            if (kind == SCK_OPTIONS)  // the drop-down arrow is no text
                area.setRight(area.right() - ScrollBarExtent() - 2);
            if (!text.trimmed().isEmpty() && shown.contains(area))
                Read(QStringLiteral("cell"), table, data->viewport(), area,
                     QString::fromLatin1(text));
        }
    }
}

void WindowReader::ReadGrid(CMyEditGrid* grid) {
    ReadHeadings(grid);
    const QRect shown = grid->viewport()->rect();
    for (int row = grid->GetTopIndex(); row < grid->GetItemCount(); ++row)
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            const int kind = grid->GetCellKind(row, col);
            // Check cells are skipped, and so are button cells that cannot be edited.
            if (kind == EGC_CHECK || (kind == EGC_BUTTON && !grid->IsCellEditable(row, col)))
                continue;
            const QString text = grid->Decode(grid->GetItemText(row, col));
            CRect r;
            grid->GetSubItemRect(row, col, LVIR_LABEL, &r);
            const QRect area = r.ToQRect().adjusted(3, 2, -3, -3);
            // Unlike ReadTable, the loop runs to the last row; rows and columns outside the view
            // drop out through this test.
            if (!text.trimmed().isEmpty() && shown.contains(area))
                Read(QStringLiteral("cell"), grid, grid->viewport(), area, text);
        }
}

void WindowReader::ReadLog(CListBoxEx* log) {
    const QRect shown = log->viewport()->rect();
    for (int i = 0; i < log->GetCount(); ++i) {
        const QRect row = log->GetItemRect(i).ToQRect() & shown;
        // A row cut by the edge of the view is lower than a full one after the intersection. The
        // loop starts at row 0, which may be above the view, so it has to go on and not stop.
        if (row.height() != log->GetItemHeight())
            continue;
        const int time = log->GetTimeWidth();
        // The expected text is left empty for log rows, so only what was read is stored. With a
        // time width of 60, the time is read from 2 to 58 and the text from 90 up to 2 pixels
        // before the row's right edge.
        Read(QStringLiteral("log time"), log, log->viewport(),
             QRect(row.left() + 2, row.top() + 1, time - 4, row.height() - 2), QString());
        Read(
            QStringLiteral("log text"), log, log->viewport(),
            QRect(row.left() + time + 30, row.top() + 1, row.width() - time - 32, row.height() - 2),
            QString());
    }
}

// The tip gives only the place of its text; the expected text stays empty, as for the log.
void WindowReader::ReadTip(CRichToolTip* tip) {
    Read(QStringLiteral("tip"), tip, tip, tip->GetTextRect().ToQRect(), QString());
}
