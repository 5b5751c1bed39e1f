#pragma once
// A wizard grid in a recording owner dialog, shown offscreen: the owner answers the row
// height, the option questions and, when told, refuses changes.

#include <QPoint>
#include <QStringList>
#include <memory>

#include "orvanta/controls/myeditgrid.h"
#include "orvanta/controls/tests/controltest.h"
#include "orvanta/tests/testsupport.h"

class GridTest : public ProgramTest {
protected:
    static constexpr int kRowHeight = 24;
    void SetUp() override;
    void TearDown() override;

    // Column 0 holds read-only names; columns 1.. have the kinds given.
    void Columns(std::initializer_list<int> kinds, int width = 110);
    void Rows(int count);
    void Show();
    QPoint CellPoint(int row, int col) const;
    QWidget* View() const { return grid->viewport(); }
    void ClickCell(int row, int col, QPoint offset = {});
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {});
    QByteArray Text(int row, int col) const { return grid->GetItemText(row, col); }
    std::vector<Notice> Changes() const;
    void Picture(const char* name);

    std::unique_ptr<RecordingOwner> owner;
    CMyEditGrid* grid = nullptr;
    QList<QByteArray> options;
    bool answersOptions = true;
    LRESULT changeAnswer = 0;
};
