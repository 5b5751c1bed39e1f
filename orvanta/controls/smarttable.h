#pragma once
// The parameter table: a grid of typed cells with a fixed column of row headings, a header
// row, scroll bars of its own, one focus cell and in-place editors. Built from two lists (row
// headings 9998, data 9999) kept in step. It tells its owner dialog of changed cells
// (STN_CELLCHANGED) and Delete requests (STN_CELLDELETE), each with its own record.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "orvanta/controls/controlmessages.h"
#include "orvanta/controls/controlwindow.h"
#include "orvanta/controls/smartcell.h"

class CExtListCtrl;
class CScrollBar;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;

// Notification codes of the table.
constexpr UINT STN_CELLCHANGED = UINT(-180);
constexpr UINT STN_CELLDELETE = UINT(-187);
// Menu commands of the check-box rows.
constexpr int ID_CHECK_ALL = 32775;
constexpr int ID_UNCHECK_ALL = 32776;

class CSmartTable : public QWidget, public CWndMessages {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 2048;
    static constexpr int kMaxColumns = 120;
    static constexpr int kRowHeight = 22;
    static constexpr int kHeaderHeight = 24;
    static constexpr int kRowHeaderId = 9998;
    static constexpr int kDataId = 9999;
    static constexpr COLORREF kRowHeaderBackground = 0xD0A080;
    static constexpr COLORREF kDataBackground = 0xFFE7D9;
    static constexpr COLORREF kHeadingText = 0x400000;

    CSmartTable();
    ~CSmartTable() override;

    // Construction and layout.
    BOOL Create(UINT id, QWidget* parent, CRect rect, BOOL rightToLeft);
    void UpdateLayout();
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE);
    int GetDlgCtrlID() const { return m_id; }
    // Cell texts and headings are 8-bit in this code page (the interface language's).
    int GetCodePage() const { return m_codePage; }
    void SetCodePage(int codePage);

    // Rows and columns.
    int InsertColumn(int col, const QByteArray& heading, int format, int width);
    int InsertRow(int row, const QByteArray& heading);
    void DeleteRow(int row);
    void DeleteColumn(int col);
    void DeleteAll();
    int GetRowCount() const;
    int GetColumnCount() const;
    BOOL SetColumnHeading(int col, const QByteArray& text);
    QByteArray GetRowHeading(int row) const;
    BOOL SetRowHeading(int row, const QByteArray& text);
    void SetRowColor(int row, COLORREF color);
    void SetRowData(int row, uintptr_t data);
    uintptr_t GetRowData(int row) const;
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    void SetBackgroundColor(COLORREF color);

    // Cells. The value is read by kind: 0 a text used when text is empty; 1 to 4 and 11 an
    // int; 5 and 6 a byte; 7 to 9 a CTime; 10 a CSmartCell::ButtonCallback and 12 a
    // CSmartCell::TextCallback, given as the pointer itself.
    BOOL SetCell(int row, int col, int kind, const QByteArray& text, const void* value);
    BOOL SetCellValue(int row, int col, int kind, const void* value);
    BOOL SetCellText(int row, int col, const QByteArray& text);
    CSmartCell* GetCell(int row, int col) const;
    // Copies the cell's value into out, at most size bytes; nothing for an empty position.
    size_t GetCellValue(int row, int col, void* out, size_t size) const;
    QByteArray GetCellText(int row, int col) const;
    void SetCellData(int row, int col, const void* data);
    const void* GetCellData(int row, int col) const;
    void SetCellTextLimit(int row, int col, int limit);
    void SetCellReadOnly(int row, int col, BOOL on);
    void SetCellDisabled(int row, int col, BOOL on);
    BOOL IsCellReadOnly(int row, int col) const;
    BOOL IsCellDisabled(int row, int col) const;
    BOOL AddCellOption(int row, int col, const QByteArray& text);
    void ClearCellOptions(int row, int col);
    BOOL SetCellIcon(int row, int col, int slot, BOOL redraw);

    // Focus, view and drawing.
    void SelectCell(int row, int col, int extra = 0);
    void GetFocusCell(int* row, int* col) const;
    void RedrawCell(int row, int col);
    void RedrawRow(int row);
    BOOL HitTest(int x, int y, int* row, int* col) const;
    QWidget* SetFocus();
    CExtListCtrl* DataList() const { return m_dataList; }
    CExtListCtrl* RowHeaderList() const { return m_rowList; }
    CScrollBar* VerticalBar() const { return m_vBar; }
    CScrollBar* HorizontalBar() const { return m_hBar; }

    // Editing.
    BOOL IsEditing() const { return m_editing; }
    QWidget* ActiveEditor() const { return m_activeEditor; }
    void BeginEdit(const NMITEMACTIVATE* hdr, LRESULT* result);
    // Stores the open editor's value and tells the owner: posted (Enter, a loss of focus), or
    // sent at once for an owner that must see the value stored before it goes on (its close).
    enum class CellNotice { kPosted, kSent };
    void CommitEdit(CellNotice notice = CellNotice::kPosted);
    // Drops the open edit; Esc in the editor does it itself, before any owner sees the key.
    void CloseEditor();
    void PressButton(int row, int col);
    void ActivateCell(int row, int col);

    // What the lists ask of the table.
    // The whole text of a row heading (row list) or a cell (data list) whose place cuts it,
    // else empty: what the list's tip shows in place of its owner's.
    QByteArray CutTextAt(const CExtListCtrl* list, int row, int col) const;
    int PressedButton() const { return m_pressedButton; }
    void ReleasePressedButton();
    bool IsSpaceHeld() const { return m_spaceHeld; }
    void OnHScroll(int code, int position);
    void OnVScroll(int code, int position);
    LRESULT WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<CSmartCell>& Slot(int row, int col);
    const std::unique_ptr<CSmartCell>& Slot(int row, int col) const;
    bool Inside(int row, int col) const;
    bool CellLabelRect(int row, int col, CRect* rect) const;
    void InvalidateCell(int row, int col);
    void EnsureFocusVisible(int listId);
    void ScrollFocusColumnIn();
    int RowHeaderWidth() const;

    // Drawing and notifications.
    void OnDrawItem(UINT id, DRAWITEMSTRUCT* dis);
    void DrawRowHeading(DRAWITEMSTRUCT* dis);
    void DrawDataRow(DRAWITEMSTRUCT* dis);
    // The rectangle a cell is drawn in: its label less the grid lines above and left of it.
    bool CellDrawRect(int row, int col, CRect* rect) const;
    // The width a row heading's text may take in its cell, inside the margins at both ends.
    static int RowHeadingRoom(const CRect& cell, bool rightToLeft);
    LRESULT OnListNotify(const NMHDR* hdr);
    void PostCellNotify(UINT code, int row, int col);
    LRESULT SendCellNotify(UINT code, int row, int col);

    // Editors.
    void OpenTextEditor(CSmartCell* cell, const CRect& rect);
    void OpenListEditor(CSmartCell* cell, const CRect& rect);
    void OpenDateEditor(CSmartCell* cell, const CRect& rect);
    void ShowEditor(QWidget* editor);
    void SelectRadio();
    void FireButton();

    // Input.
    void OnListClick(const NMITEMACTIVATE* nm);
    void OnListDblClk(const NMITEMACTIVATE* nm);
    void OnListRClick(const NMITEMACTIVATE* nm);
    void OnListKeyDown(const NMKEY* nm);
    void OnListKeyUp(const NMKEY* nm);
    void TypeIntoCell(bool space, char32_t ch);
    void OnCheckAll(bool tick);
    void OnButtonReleased(int row, int col);

    CExtListCtrl* m_rowList = nullptr;
    CExtListCtrl* m_dataList = nullptr;
    BYTE m_editing = 0;
    CScrollBar* m_vBar = nullptr;
    CScrollBar* m_hBar = nullptr;
    int m_focusRow = 0;
    int m_focusCol = 0;
    QPointer<QWidget> m_activeEditor;
    BYTE m_rightToLeft = 0;
    // The cell matrix, row-major, owned; on the heap, so a table can live on the stack.
    std::vector<std::unique_ptr<CSmartCell>> m_cells;
    // Rows at and below this one hold no cell: shifting rows stops here.
    int m_usedRows = 0;
    int m_pressedButton = -1;
    int m_firstVisibleColumn = -1;
    // Counts the pages shown: a post made for another page is dropped when it arrives.
    unsigned m_page = 0;
    int m_id = 0;
    int m_codePage = 1252;
    bool m_spaceHeld = false;
};

// The rectangle a row heading's text is drawn in, kRightToLeftMargin inside its edge on the
// side the text starts from: the cell less its edge pixel there, the left one (the list's grid
// line) for a heading read left to right, the right one for a heading drawn right to left, so
// that both keep the same distance from their cell's edge.
CRect RowHeadingTextRect(const CRect& cell, bool rightToLeft);
