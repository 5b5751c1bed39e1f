/*
 * Builds a table inside a recording owner for each test and turns row and column numbers into real
 * mouse and key events. SetUp must run first, since the helpers use the table and owner it makes.
 * Tests usually call Fill for the contents and Show before they need a window on the screen, then
 * read back what the owner recorded through NoticesOf.
 */
#include "orvanta/controls/tests/tablefixture.h"

#include <QTest>

#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"

void TableTest::SetUp() {
    ProgramTest::SetUp();
    owner = std::make_unique<RecordingOwner>();
    table = new CSmartTable;
    table->Create(1050, owner.get(), CRect(10, 10, 610, 400), FALSE);
    // Enter works as a toggle: it opens the editor when none is open and commits the edit when one
    // is.
    owner->onEnter = [this] {
        if (table->IsEditing())
            table->CommitEdit();
        else
            table->BeginEdit(nullptr, nullptr);
    };
    owner->onEscape = [this] { table->CloseEditor(); };
}

void TableTest::TearDown() {
    owner.reset();
    ProgramTest::TearDown();
}

void TableTest::Fill(int rows, int columns, int width) {
    for (int c = 0; c < columns; ++c)
        table->InsertColumn(c, "Col " + QByteArray::number(c), LVCFMT_CENTER, width);
    for (int r = 0; r < rows; ++r) table->InsertRow(r, "Row " + QByteArray::number(r));
    table->MoveWindow(10, 10, 600, 390);
}

void TableTest::Show() {
    owner->show();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    RunEvents();
}

QPoint TableTest::CellPoint(int row, int col) const {
    CRect r;
    table->DataList()->GetSubItemRect(row, col, LVIR_LABEL, &r);
    // The middle of the label, in viewport coordinates, which is why clicks go to the viewport and
    // not to the list.
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

QWidget* TableTest::Data() const {
    return table->DataList()->viewport();
}

void TableTest::ClickCell(int row, int col, Qt::MouseButton button) {
    ClickAt(Data(), CellPoint(row, col), button);
}

void TableTest::DoubleClickCell(int row, int col) {
    DoubleClickAt(Data(), CellPoint(row, col));
}

void TableTest::Key(Qt::Key key, Qt::KeyboardModifiers mods) {
    KeyTo(table->DataList(), key, mods);
}

std::vector<Notice> TableTest::NoticesOf(UINT code) const {
    std::vector<Notice> out;
    for (const Notice& n : owner->notices)
        if (n.code == code)
            out.push_back(n);
    return out;
}

void TableTest::Picture(const char* name) {
    RunEvents();
    SavePicture(owner.get(), QString::fromLatin1(name));
}
