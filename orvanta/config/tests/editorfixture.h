#pragma once
// The configuration editor as a user meets it: opened on the program's factory model, pages
// chosen in the side bar with the mouse, cells clicked, typed into and confirmed with Enter.

#include <QByteArray>
#include <QPoint>
#include <QStringList>
#include <memory>

#include "orvanta/config/configitemtable.h"
#include "orvanta/config/configmodedlg.h"
#include "orvanta/tests/testsupport.h"

// Runs the posted events a few times.
void RunEditorEvents();

// Drives an open editor with the mouse and keys.
class EditorDriver {
public:
    explicit EditorDriver(CConfigModeDlg* editor) : m_editor(editor) {}

    // Makes the window as large as a desktop user would.
    static void SizeForUse(CConfigModeDlg* editor);

    // Clicks the section's group, then the page's entry, in the side bar.
    void SelectPage(int section, int page);
    // The first table row whose cell in the column belongs to the item of that number.
    int RowOf(int number, int col = 0) const;
    QPoint CellPoint(int row, int col) const;
    void ClickCell(int row, int col);
    // Selects the cell with a click, opens its editor with Enter, types the text over what it
    // shows and confirms with Enter.
    void TypeIntoCell(int row, int col, const QString& text);
    // The same without the Enter: the editor stays open on the text typed.
    void TypeWithoutEnter(int row, int col, const QString& text);
    // The same for a date or time cell: the picker's fields typed in turn.
    void TypeIntoPicker(int row, int col, const QStringList& sections);
    // A key into the table's data list.
    void Key(Qt::Key key);
    // Moves the mouse over the cell, as the tip's question sees it.
    void HoverCell(int row, int col);
    CSmartTable& Table() const { return m_editor->m_table; }

private:
    CConfigModeDlg* m_editor;
};

class EditorTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the editor modeless, as the main window would run it; roomy makes it as large as on
    // a desktop.
    void Open(bool roomy = true);

    std::unique_ptr<CConfigModeDlg> editor;
    std::unique_ptr<EditorDriver> user;
};

// The word of the program's configuration image at the offset.
uint32_t ImageWord(uint32_t offset);
void SetImageWord(uint32_t offset, uint32_t value);
