#pragma once
// Wizard pages as a user meets them: run modally as the walk runs them, with clicks on grid
// cells, typed values, keys and the page's buttons once a page is shown. Every shown page can
// be saved as a picture.

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "orvanta/controls/tests/controltest.h"
#include "orvanta/tests/testsupport.h"
#include "orvanta/wizard/wizardbasedlg.h"

// Input into a shown page.
QPoint CellPoint(CWizardBaseDlg* page, int row, int col);
void ClickCell(CWizardBaseDlg* page, int row, int col);
// Clicks the cell, opens its editor with F2, types over its text and commits with Enter.
void TypeInto(CWizardBaseDlg* page, int row, int col, const QString& text);
// The same without the Enter: the editor stays open on the text typed.
void TypeWithoutEnter(CWizardBaseDlg* page, int row, int col, const QString& text);
// Opens the drop-down list of the cell (click, F2) and clicks option index of it.
void ChooseOption(CWizardBaseDlg* page, int row, int col, int index);
// Opens the date or time picker of the cell (click, F2), types the value into each of its
// sections in the picker's display format, and commits with Enter.
void TypeIntoPicker(CWizardBaseDlg* page, int row, int col, const QDateTime& value);
// A key to the widget that has the focus (the grid or its editor).
void PageKey(CWizardBaseDlg* page, Qt::Key key, Qt::KeyboardModifiers mods = {});
void ClickPageButton(CWizardBaseDlg* page, int id);
QByteArray CellText(CWizardBaseDlg* page, int row, int col);
void PagePicture(CWizardBaseDlg* page, const QString& name);
// The shown page's grid, measured in the font it draws its cells with: every label, header
// number and value of a set form (numbers, codes, dates, choices) fits the room the drawing
// leaves it in its column, every check box fits its column with its margins, and the columns
// fit the client area with no horizontal scroll bar. Names and addresses, free texts edited
// in a scrolling box, may be longer than their column.
void ExpectEveryCellWhole(CWizardBaseDlg* page);
// The names and addresses too: each fits its column, or the labels leave no room for it.
void ExpectEveryValueWholeWhereThereIsRoom(CWizardBaseDlg* page);

// The configuration image and device lists the program holds, zeroed, and the editor flags
// cleared.
void ClearProgramModel();

class PageTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the page modally; act runs once it is up and normally ends it.
    int Run(CWizardBaseDlg& page, const std::function<void()>& act);

    void ClickCell(int row, int col) { ::ClickCell(shown, row, col); }
    void TypeInto(int row, int col, const QString& text) { ::TypeInto(shown, row, col, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { PageKey(shown, key, mods); }
    void ClickButton(int id) { ClickPageButton(shown, id); }
    QByteArray Text(int row, int col) const { return CellText(shown, row, col); }
    void Picture(const QString& name) { PagePicture(shown, name); }
    // The texts of the message boxes shown so far.
    std::vector<QString> BoxTexts() const;

    CWizardBaseDlg* shown = nullptr;
};

// Runs an action on each wizard page that comes up, in order, one per page; a page for which
// no action is left, or that its action left open, is cancelled. Records each page's
// description.
class PageScript {
public:
    using Action = std::function<void(CWizardBaseDlg*)>;
    void Then(const Action& action) { m_actions.push_back(action); }
    // Starts waiting for the first page.
    void Start();
    const std::vector<QString>& Seen() const { return m_seen; }
    bool Done() const { return m_next >= m_actions.size(); }

private:
    void Arm();
    std::vector<Action> m_actions;
    std::vector<QString> m_seen;
    size_t m_next = 0;
};
