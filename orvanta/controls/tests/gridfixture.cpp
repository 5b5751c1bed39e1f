/*
 * Puts a grid into a recording owner whose callbacks read the fixture's fields at the time of each
 * call, so a test can change the options or the answer to a change even while an editor is open.
 * Tests add columns, then rows, and call Show before any click or key. Clicks are aimed at the
 * middle of a cell in viewport coordinates, while keys follow the focus and so reach an open
 * editor.
 */
#include "orvanta/controls/tests/gridfixture.h"

#include <QTest>

#include "orvanta/controls/listconstants.h"

void GridTest::SetUp() {
    ProgramTest::SetUp();
    owner = std::make_unique<RecordingOwner>();
    owner->rowHeight = kRowHeight;
    grid = new CMyEditGrid(owner.get());
    grid->SetDlgCtrlID(1235);
    grid->setGeometry(10, 10, 600, 380);
    owner->answer = [this](const NMHDR* hdr) -> LRESULT {
        if (hdr->code == EGN_GETOPTIONCOUNT)
            return answersOptions ? LRESULT(options.size()) : 0;
        if (hdr->code == EGN_FILLOPTIONS) {
            // Options may be requested again each time a list opens; clearing first keeps them
            // from piling up.
            grid->ClearOptions();
            for (const QByteArray& o : options) grid->AddOption(o);
            return 0;
        }
        return hdr->code == EGN_CELLCHANGED ? changeAnswer : 0;
    };
    owner->onEnter = [this] { grid->EndEdit(); };
    owner->onEscape = [this] { grid->HideEditor(); };
}

void GridTest::TearDown() {
    owner.reset();
    ProgramTest::TearDown();
}

void GridTest::Columns(std::initializer_list<int> kinds, int width) {
    grid->InsertColumn(0, "Item", LVCFMT_LEFT, 120, 0, FALSE, EGC_TEXT);
    int col = 1;
    for (int kind : kinds) {
        grid->InsertColumn(col, "Value " + QByteArray::number(col), LVCFMT_CENTER, width, col, TRUE,
                           kind);
        ++col;
    }
}

void GridTest::Rows(int count) {
    for (int r = 0; r < count; ++r) grid->InsertItem(r, "Row " + QByteArray::number(r));
}

void GridTest::Show() {
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
    RunEvents();
    grid->setFocus();
    RunEvents();
}

QPoint GridTest::CellPoint(int row, int col) const {
    CRect r;
    grid->GetSubItemRect(row, col, LVIR_LABEL, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void GridTest::ClickCell(int row, int col, QPoint offset) {
    ClickAt(View(), CellPoint(row, col) + offset);
}

void GridTest::Key(Qt::Key key, Qt::KeyboardModifiers mods) {
    // Without a focused widget the key goes to the grid, so there is a target in either case.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    KeyTo(target, key, mods);
}

std::vector<Notice> GridTest::Changes() const {
    std::vector<Notice> out;
    for (const Notice& n : owner->notices)
        if (n.code == EGN_CELLCHANGED)
            out.push_back(n);
    return out;
}

void GridTest::Picture(const char* name) {
    RunEvents();
    SavePicture(owner.get(), QString::fromLatin1(name));
}
