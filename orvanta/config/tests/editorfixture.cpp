/*
 * Plays a user of the configuration editor with synthetic mouse and key events, and builds and
 * tears down the editor for each test. Open creates the dialog, then the driver, which keeps only
 * a plain pointer to it. The cell methods rest on ClickCell, which scrolls the cell into view and
 * clicks it; Enter then opens the cell's own editor widget, which is fetched from the table and
 * typed into directly. Posted events are run after the inputs, because the next step reads
 * positions and widgets those events may change.
 */
#include "orvanta/config/tests/editorfixture.h"

#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "orvanta/config/configitemnumbers.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/orvanta.h"
#include "orvanta/programmodel.h"
#include "paneldata/structures.h"

void RunEditorEvents() {
    // Handling one event can post more work, hence several passes. The count is fixed, so nothing
    // that hangs on a later timer is waited for here; SelectPage uses WaitFor for that.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

uint32_t ImageWord(uint32_t offset) {
    // The offset counts bytes from the start of the image, not words.
    return paneldata::Load32(paneldata::CurrentCfg + offset);
}

void SetImageWord(uint32_t offset, uint32_t value) {
    paneldata::Store32(paneldata::CurrentCfg + offset, value);
}

void EditorDriver::SizeForUse(CConfigModeDlg* editor) {
    // The test screen is small; the user gives the wide pages room, as on a desktop.
    editor->resize(1280, 820);
    RunEditorEvents();
}

// A failed assertion inside clickRow leaves only the lambda, not this method, so the state of the
// side bar and of the editor is asserted again after the clicks.
void EditorDriver::SelectPage(int section, int page) {
    CSideBarMenuCtrl& bar = m_editor->m_sideBar;
    const auto clickRow = [&bar](int row) {
        CRect r;
        ASSERT_TRUE(bar.GetItemRect(row, &r)) << row;
        // A row below the list's end is scrolled to with the scroll bar, as the user does.
        QScrollBar* scroll = bar.verticalScrollBar();
        // The rectangle moves with the list, so it is read again after each step. The scroll bar's
        // maximum ends the loop if the row never fits.
        while (r.bottom > bar.viewport()->height() && scroll->value() < scroll->maximum()) {
            scroll->setValue(scroll->value() + 1);
            bar.GetItemRect(row, &r);
        }
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(bar.viewport(), Qt::LeftButton, {}, at);
        // The click point of the next row is only valid once the group has finished expanding.
        ASSERT_TRUE(WaitFor([&bar] { return !bar.IsExpanding(); }));
        RunEditorEvents();
    };
    const int e = bar.GetExpandedGroup();
    if (e != section) {
        // Rows count the group headings plus the entries of the one open group. With group 1 open
        // and holding 5 entries, section 3 is at row 3 + 5 = 8, while section 0 stays at row 0. A
        // negative e means no group is open.
        const int row = e >= 0 && section > e ? section + bar.GetGroup(e).itemCount : section;
        // A group row out of sight is scrolled to first.
        bar.SetCurSel(row);
        clickRow(row);
    }
    ASSERT_EQ(bar.GetExpandedGroup(), section);
    // The page's entry in the group: a page that shows nothing has none.
    const SIDEBAR_GROUP& group = bar.GetGroup(section);
    // The entry is matched by its page pointer, as its index can be lower than the page's: if page
    // 1 has no entry, page 2 is entry 1.
    int entry = 0;
    while (entry < group.itemCount &&
           group.items[size_t(entry)].data != ConfigItemTable[section]->pages[page])
        ++entry;
    ASSERT_LT(entry, group.itemCount) << "page " << page << " of section " << section;
    // Opening the group may already have shown the page, and then no click is needed. Otherwise
    // the row is the headings up to and including this group plus the entry: section 2, entry 3 is
    // row 6.
    if (m_editor->m_shownSection != section || m_editor->m_shownPage != page)
        clickRow(section + 1 + entry);
    ASSERT_EQ(m_editor->m_shownSection, section);
    ASSERT_EQ(m_editor->m_shownPage, page);
}

// Returns -1 when no row matches, so callers must check before using the result as a row.
int EditorDriver::RowOf(int number, int col) const {
    for (int r = 0; r < Table().GetRowCount(); ++r)
        if (IsItemNumber(static_cast<const CFG_ITEM*>(Table().GetCellData(r, col)), number))
            return r;
    return -1;
}

// The point is in viewport coordinates and holds only for the current scroll position, so callers
// select the cell first.
QPoint EditorDriver::CellPoint(int row, int col) const {
    CRect r;
    Table().DataList()->GetSubItemRect(row, col, LVIR_LABEL, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void EditorDriver::ClickCell(int row, int col) {
    // A cell tip left up by a hover goes, as it would when the mouse moves on.
    Table().DataList()->m_tip.RelayHide();
    // The focus cell is scrolled into view first, so that the click lands on it.
    Table().SelectCell(row, col);
    RunEditorEvents();
    QWidget* data = Table().DataList()->viewport();
    const QPoint at = CellPoint(row, col);
    // Press and release are sent apart, so that whatever the press posts is handled before the
    // button goes up.
    QTest::mousePress(data, Qt::LeftButton, {}, at);
    RunEditorEvents();
    QTest::mouseRelease(data, Qt::LeftButton, {}, at);
    RunEditorEvents();
}

void EditorDriver::Key(Qt::Key key) {
    QTest::keyClick(Table().DataList(), key);
    RunEditorEvents();
}

void EditorDriver::TypeWithoutEnter(int row, int col, const QString& text) {
    ClickCell(row, col);
    Key(Qt::Key_Return);
    auto* edit = qobject_cast<QLineEdit*>(Table().ActiveEditor());
    ASSERT_NE(edit, nullptr) << "no editor on " << row << "," << col;
    // Clearing the field first makes an empty text leave the cell empty instead of keeping the old
    // value.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    RunEditorEvents();
}

void EditorDriver::TypeIntoCell(int row, int col, const QString& text) {
    TypeWithoutEnter(row, col, text);
    // The editor is asked for again because a failed assertion in TypeWithoutEnter returns here
    // with none open.
    if (QWidget* edit = Table().ActiveEditor())
        QTest::keyClick(edit, Qt::Key_Return);
    RunEditorEvents();
}

// Texts beyond the picker's sections are ignored; with fewer texts the later sections keep their
// values.
void EditorDriver::TypeIntoPicker(int row, int col, const QStringList& sections) {
    ClickCell(row, col);
    Key(Qt::Key_Return);
    auto* picker = qobject_cast<QDateTimeEdit*>(Table().ActiveEditor());
    ASSERT_NE(picker, nullptr) << "no picker on " << row << "," << col;
    // Each field of the picker in turn: chosen, then typed over.
    for (int i = 0; i < sections.size() && i < picker->sectionCount(); ++i) {
        picker->setCurrentSectionIndex(i);
        picker->setSelectedSection(picker->sectionAt(i));
        QTest::keyClicks(picker, sections[i]);
    }
    QTest::keyClick(picker, Qt::Key_Return);
    RunEditorEvents();
}

void EditorDriver::HoverCell(int row, int col) {
    Table().SelectCell(row, col);
    RunEditorEvents();
    QWidget* data = Table().DataList()->viewport();
    const QPoint at = CellPoint(row, col);
    // The real pointer is moved as well as the event sent, so code asking for the cursor position
    // and code handling the event see the same point.
    QCursor::setPos(data->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, at, data->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(data, &move);
    RunEditorEvents();
}

void EditorTest::SetUp() {
    ProgramTest::SetUp();
    ResetProgramModel(0);
}

void EditorTest::TearDown() {
    // The driver goes before the dialog it points to, and the global pointer is cleared before the
    // dialog is destroyed, so neither is left dangling.
    user.reset();
    ActiveConfigModeDlg = nullptr;
    editor.reset();
    ProgramTest::TearDown();
}

// Tests call this themselves, as SetUp does not open the editor. If the window is never exposed
// the assertion returns early and user stays null.
void EditorTest::Open(bool roomy) {
    editor = std::make_unique<CConfigModeDlg>(nullptr);
    ActiveConfigModeDlg = editor.get();
    editor->SetColors(0x754E2C, 0xD0A080);
    editor->CreateModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    if (roomy)
        EditorDriver::SizeForUse(editor.get());
    RunEditorEvents();
    user = std::make_unique<EditorDriver>(editor.get());
}
