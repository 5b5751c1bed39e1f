#pragma once
// A parameter table in a recording owner dialog, shown offscreen, with helpers that reach its
// cells as a user does.

#include <QPoint>
#include <memory>

#include "orvanta/controls/smarttable.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/tests/testsupport.h"

class TableTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows "Row n" and columns of the given width, then the layout.
    void Fill(int rows, int columns, int width = 80);
    void Show();
    QPoint CellPoint(int row, int col) const;
    QWidget* Data() const;
    void ClickCell(int row, int col, Qt::MouseButton button = Qt::LeftButton);
    void DoubleClickCell(int row, int col);
    // A key into the data list (which has the focus while no editor is open).
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {});
    // Notices of a code, in order.
    std::vector<Notice> NoticesOf(UINT code) const;
    void Picture(const char* name);

    std::unique_ptr<RecordingOwner> owner;
    CSmartTable* table = nullptr;
};
