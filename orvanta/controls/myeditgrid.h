#pragma once
// The grid of the wizard pages: a report list whose cells each have a kind and an editable
// flag, draw themselves by both and are edited in place. Every value lives in its cell's
// text. The grid asks and tells its owner dialog through EGN_* notifications, sent at once.

#include <QFont>
#include <QPointer>
#include <array>

#include "orvanta/controls/listctrl.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;

enum EditGridCellKind : int {
    EGC_TEXT = 0,
    EGC_DECIMAL = 1,
    EGC_HEX = 2,
    EGC_LIST = 3,
    EGC_CHECK = 4,
    EGC_BUTTON = 5,
    EGC_DATE = 6,
    EGC_TIME = 7,
    EGC_DIGITS = 8,
};

constexpr UINT EGN_CELLCHANGED = UINT(-180);
constexpr UINT EGN_GETOPTIONCOUNT = UINT(-187);
constexpr UINT EGN_FILLOPTIONS = UINT(-186);
constexpr UINT WM_EDITGRID_BEGINEDIT = WM_USER + 90;

class CMyEditGrid : public CListCtrl {
    Q_OBJECT
public:
    // Kinds and flags are kept per cell for this many rows and columns; rows beyond take
    // their column's.
    static constexpr int kRows = 100;
    static constexpr int kColumns = 20;
    static constexpr COLORREF kText = 0x400000;
    static constexpr COLORREF kCell = 0xFFE7D9;
    static constexpr COLORREF kReadOnly = 0xB6927A;
    static constexpr int kOptionHeight = 24;
    // A check-box image is this square; a text keeps this margin from its cell's edges.
    static constexpr int kCheckSize = 20;
    static constexpr int kTextMargin = 2;

    explicit CMyEditGrid(QWidget* parent = nullptr);
    ~CMyEditGrid() override;

    // Configuration.
    int InsertColumn(int col, const QByteArray& heading, int format, int width, int subItem,
                     BOOL editable, int kind);
    void SetCellEditable(int row, int col, BOOL editable);
    void SetCellKind(int row, int col, int kind);
    int GetCellKind(int row, int col) const;
    bool IsCellEditable(int row, int col) const;
    void SetFontHeight(int height);
    void SetListFontHeight(int height);
    void SetCharset(BYTE charset);
    void SetRightAlignFirstColumn(BOOL on) { m_rightAlignFirstColumn = on; }
    void SetTextLimit(int chars) { m_textLimit = chars; }
    void SetFocusRow(int row);
    void SetFocusColumn(int col) { m_focusCol = col; }
    int GetFocusRow() const { return m_focusRow; }
    int GetFocusColumn() const { return m_focusCol; }

    // Queries and the option list the owner fills while it handles EGN_FILLOPTIONS.
    BOOL IsEditing() const { return m_editing; }
    BOOL IsModified() const { return m_modified; }
    void ClearOptions();
    void AddOption(const QByteArray& text);
    QWidget* ActiveEditor() const { return m_activeEditor; }
    // The fonts of the last drawing (or opening of an editor).
    const QFont& CellFont() const { return m_cellFont; }
    const QFont& ListFont() const { return m_listFont; }
    // The column width a cell needs to show its content whole (its check box, or its text in
    // the font of the next drawing), with the margins the drawing leaves.
    int CellContentWidth(int row, int col) const;

    // Editing.
    virtual void BeginEdit(int mode, LRESULT* result);
    BOOL EndEdit();
    // Closes the open editor without storing; Esc in the editor calls it before any owner sees
    // the key.
    void HideEditor();

protected:
    void DrawItem(DRAWITEMSTRUCT* dis) override;
    LRESULT NotifyParent(NMHDR* hdr) override;
    // A column of fixed width keeps its divider where it is.
    bool OnHeaderNotify(const NMHEADER& nm) override;
    void OnKeyDown(UINT vk, const QKeyEvent* e) override;
    void OnKeyUp(UINT vk, const QKeyEvent* e) override;
    virtual void OnChar(QChar ch) override;
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnUserScroll() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void EnsureFonts();
    // The dialog's face at a cell or list font height.
    QFont FontOfHeight(int height) const;
    int CodePage() const;
    QByteArray CellText(int row, int col) const;
    void StoreCellText(int row, int col, const QByteArray& text);
    LRESULT SendCellNotify(UINT code);
    void PostBeginEdit();
    void RedrawCell(int row, int col);
    bool CellRect(int row, int col, CRect* rect) const;

    // Drawing.
    void DrawCheck(QPainter& p, int row, int col, const CRect& rect, const QColor& back);
    void DrawButtonCell(QPainter& p, int row, int col, CRect rect);
    void DrawTextCell(QPainter& p, int row, int col, const CRect& rect, const QColor& ink,
                      const QColor& back);

    // Editors.
    void OpenList(const CRect& rect);
    void OpenPicker(int kind, const CRect& rect);
    void OpenEditBox(int kind, const CRect& rect, int mode);
    void ShowEditor(QWidget* editor);
    QByteArray EditedText(int kind) const;

    // Input.
    bool FilterKey(QKeyEvent* e);
    bool StepTab(bool backwards);
    // An arrow's step from the cell (row, col) by (dRow, dCol): onto the nearest editable cell
    // that way, passing those that are not, so that the keys reach every cell a click reaches;
    // the cell stays where no editable one lies that way.
    void StepArrow(int& row, int& col, int dRow, int dCol) const;
    bool OnDeleteKey();
    void OnClick(const NMITEMACTIVATE* nm);
    void MoveFocusCell(int row, int col, int oldRow, int oldCol);
    void ScrollCellIn(int row, int col);

    QPointer<QLineEdit> m_edit;
    QPointer<QComboBox> m_combo;
    QPointer<QDateTimeEdit> m_dateTime;
    QPointer<QWidget> m_activeEditor;
    QFont m_cellFont;
    QFont m_listFont;
    int m_focusRow = -1;
    int m_focusCol = -1;
    bool m_editing = false;
    bool m_rightAlignFirstColumn = false;
    std::array<std::array<bool, kColumns>, kRows> m_editable;
    std::array<std::array<int, kColumns>, kRows> m_kind;
    std::array<bool, kColumns> m_columnEditable;
    std::array<int, kColumns> m_columnKind;
    int m_cellFontHeight = -14;
    int m_listFontHeight = -14;
    int m_builtCellHeight = 0xFFFF;
    int m_builtListHeight = 0xFFFF;
    BYTE m_charset = 1;
    BYTE m_builtCharset = 255;
    bool m_fontsBuilt = false;
    int m_textLimit = 0;
    QByteArray m_typed;
    bool m_modified = false;
    bool m_optionChosen = false;  // the drop-down list's choice was made; its click is posted
    int m_editKind = EGC_TEXT;    // the kind of the cell whose editor is open
};
