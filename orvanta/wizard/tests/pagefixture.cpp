/*
 * Drives wizard pages through their real widgets and checks what their grids show. PageTest::Run
 * waits for a page to appear, keeps it in shown and runs the test's action inside the page's modal
 * loop. The cell helpers build on one another: a cell is scrolled into view and clicked, F2 opens
 * its editor, and the input goes to that editor. PageScript does the same for a whole walk,
 * waiting anew for each page. The program model is global, so it is cleared before each test.
 */
#include "orvanta/wizard/tests/pagefixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "orvanta/config/configglobals.h"
#include "orvanta/controls/listconstants.h"
#include "paneldata/structures.h"

void ClearProgramModel() {
    // Pointed back first, so that code reading through CurrentCfg sees the image zeroed on the
    // next line, even after a test had it point elsewhere.
    paneldata::CurrentCfg = paneldata::CFG;
    std::memset(paneldata::CFG, 0, paneldata::kCfgSize);
    std::memset(paneldata::STAT, 0, paneldata::kStatSize);
    ConfigModified = 0;
    for (BYTE& flag : DeviceListChanged) flag = 0;
}

// The middle of the cell where it stands now: a cell from 100 to 180 across and 24 to 48 down
// gives (140, 36). It goes stale when the grid scrolls.
QPoint CellPoint(CWizardBaseDlg* page, int row, int col) {
    CRect r;
    page->Grid()->GetSubItemRect(row, col, LVIR_LABEL, &r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickCell(CWizardBaseDlg* page, int row, int col) {
    CMyEditGrid* grid = page->Grid();
    // Scrolling and its events come before CellPoint, which would otherwise measure the row at its
    // old place.
    grid->EnsureVisible(row, FALSE);
    RunEvents();
    ClickAt(grid->viewport(), CellPoint(page, row, col));
}

void TypeWithoutEnter(CWizardBaseDlg* page, int row, int col, const QString& text) {
    ClickCell(page, row, col);
    KeyTo(page->Grid(), Qt::Key_F2);
    QWidget* editor = page->Grid()->ActiveEditor();
    // A failed ASSERT leaves this helper only; the caller carries on, so it must not count on an
    // open editor.
    ASSERT_NE(editor, nullptr) << "no editor on cell " << row << "," << col;
    // Select all and Backspace empty the editor, so the text replaces the old value instead of
    // joining it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    TypeTo(editor, text);
}

void TypeInto(CWizardBaseDlg* page, int row, int col, const QString& text) {
    TypeWithoutEnter(page, row, col, text);
    // Looked up again, as there is none when TypeWithoutEnter failed. Enter is then left out,
    // since without an editor it would move the page on.
    if (QWidget* editor = page->Grid()->ActiveEditor())
        KeyTo(editor, Qt::Key_Return);
}

void ChooseOption(CWizardBaseDlg* page, int row, int col, int index) {
    ClickCell(page, row, col);
    KeyTo(page->Grid(), Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(page->Grid()->ActiveEditor());
    ASSERT_NE(combo, nullptr) << "no list on cell " << row << "," << col;
    // Checked before the list is used: an index past the end would give an invalid model index and
    // a click on no option.
    ASSERT_LT(index, combo->count());
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    QAbstractItemView* view = combo->view();
    // An option below the visible part of the list has no clickable place until it is scrolled in.
    view->scrollTo(view->model()->index(index, 0));
    RunEvents();
    ClickAt(view->viewport(), view->visualRect(view->model()->index(index, 0)).center());
    // The click on the option commits by itself, without Enter; the wait lets the editor close
    // before the test reads the cell.
    ASSERT_TRUE(WaitFor([&] { return !page->Grid()->IsEditing(); }));
}

void TypeIntoPicker(CWizardBaseDlg* page, int row, int col, const QDateTime& value) {
    ClickCell(page, row, col);
    KeyTo(page->Grid(), Qt::Key_F2);
    auto* picker = qobject_cast<QDateTimeEdit*>(page->Grid()->ActiveEditor());
    ASSERT_NE(picker, nullptr) << "no picker on cell " << row << "," << col;
    // Each section takes its whole value and passes on to the next one.
    const QString format = picker->displayFormat();
    const QDate d = value.date();
    const QTime t = value.time();
    // Padded so that a section is full and the picker moves on: 5 March 2024, 09:07 in dd/MM/yyyy
    // hh:mm is typed as 050320240907.
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString typed;
    for (int i = 0; i < picker->sectionCount(); ++i) {
        switch (picker->sectionAt(i)) {
            case QDateTimeEdit::DaySection: typed += twoDigits(d.day()); break;
            case QDateTimeEdit::MonthSection:
                // The longer pattern is tested first, because a format with MMMM contains MMM as
                // well. The month's name is taken in the picker's own locale, the one it reads its
                // input in.
                if (format.contains(QLatin1String("MMMM")))
                    typed += picker->locale().monthName(d.month(), QLocale::LongFormat);
                else if (format.contains(QLatin1String("MMM")))
                    typed += picker->locale().monthName(d.month(), QLocale::ShortFormat);
                else
                    typed += twoDigits(d.month());
                break;
            case QDateTimeEdit::YearSection: typed += QString::number(d.year()); break;
            case QDateTimeEdit::HourSection: typed += twoDigits(t.hour()); break;
            case QDateTimeEdit::MinuteSection: typed += twoDigits(t.minute()); break;
            case QDateTimeEdit::SecondSection: typed += twoDigits(t.second()); break;
            // A section this helper does not know, such as AM/PM, fails the test here rather than
            // leaving a half-typed value to puzzle over.
            default: ADD_FAILURE() << "a section not typed: " << format.toStdString(); break;
        }
    }
    TypeTo(picker, typed);
    KeyTo(picker, Qt::Key_Return);
}

void PageKey(CWizardBaseDlg* page, Qt::Key key, Qt::KeyboardModifiers mods) {
    // The focus is the application's, so an open cell editor gets the key before the grid does;
    // with no focus at all the grid takes it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : page->Grid();
    KeyTo(target, key, mods);
}

void ClickPageButton(CWizardBaseDlg* page, int id) {
    QWidget* button = page->GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << "button " << id << " is hidden";
    QTest::mouseClick(button, Qt::LeftButton);
    RunEvents();
}

QByteArray CellText(CWizardBaseDlg* page, int row, int col) {
    return page->Grid()->GetItemText(row, col);
}

void PagePicture(CWizardBaseDlg* page, const QString& name) {
    RunEvents();
    SavePictureWithCaption(page, name);
}

void ExpectEveryCellWhole(CWizardBaseDlg* page) {
    RunEvents();  // drawn: the grid's cell font is the one of its last drawing
    CMyEditGrid* grid = page->Grid();
    const QFontMetrics fm(grid->CellFont(), grid->viewport());
    const std::string where = page->m_description.toStdString();
    for (int col = 0; col < grid->GetColumnCount(); ++col) {
        // The drawing moves a cell in by a pixel on the left and keeps a text a margin from
        // both edges.
        const int room = grid->GetColumnWidth(col) - 1 - 2 * CMyEditGrid::kTextMargin;
        // Only the widest text of the column is compared, so a column that is too narrow fails
        // once and names its worst text. Check boxes have no text to measure and are compared by
        // their size after the rows.
        int widest = 0;
        QString widestText;
        bool checks = false;
        for (int row = 0; row < grid->GetItemCount(); ++row) {
            const int kind = grid->GetCellKind(row, col);
            if (kind == EGC_CHECK) {
                checks = true;
                continue;
            }
            // A name or an address is free text of any length, edited in a scrolling box.
            if (col > 0 && kind == EGC_TEXT && grid->IsCellEditable(row, col))
                continue;
            // Measured as decoded text, since the cell holds bytes whose width depends on the
            // character set.
            const QString text = grid->Decode(grid->GetItemText(row, col));
            if (fm.horizontalAdvance(text) > widest) {
                widest = fm.horizontalAdvance(text);
                widestText = text;
            }
        }
        EXPECT_LE(widest, room) << where << ": \"" << widestText.toStdString() << "\" in column "
                                << col << " of width " << grid->GetColumnWidth(col);
        if (checks) {
            EXPECT_LE(CMyEditGrid::kCheckSize, room)
                << where << ": check boxes in column " << col << " of width "
                << grid->GetColumnWidth(col);
        }
    }
    // The index one past the last column stands for the right end of all columns.
    EXPECT_LE(grid->ColumnLeft(grid->GetColumnCount()), grid->GetClientRect().Width()) << where;
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << where;
}

void ExpectEveryValueWholeWhereThereIsRoom(CWizardBaseDlg* page) {
    RunEvents();
    CMyEditGrid* grid = page->Grid();
    const QFontMetrics fm(grid->CellFont(), grid->viewport());
    const std::string where = page->m_description.toStdString();
    const auto room = [grid](int col) {
        return grid->GetColumnWidth(col) - 1 - 2 * CMyEditGrid::kTextMargin;
    };
    int labels = 0;
    for (int row = 0; row < grid->GetItemCount(); ++row)
        labels = std::max(labels, fm.horizontalAdvance(grid->Decode(grid->GetItemText(row, 0))));
    // The pixels the first column has to spare beyond its widest label. With room for 120 and a
    // label of 117 it is 3, which a grid of four columns may keep while a value is cut; 10 would
    // fail, as the value could have had them.
    const int labelsLeave = room(0) - labels;
    for (int col = 1; col < grid->GetColumnCount(); ++col) {
        // Starts empty with width 0, so a column without text cells passes. Unlike in
        // ExpectEveryCellWhole, editable free texts count here.
        QString widest;
        for (int row = 0; row < grid->GetItemCount(); ++row) {
            const QString text = grid->Decode(grid->GetItemText(row, col));
            if (grid->GetCellKind(row, col) == EGC_TEXT &&
                fm.horizontalAdvance(text) > fm.horizontalAdvance(widest))
                widest = text;
        }
        if (fm.horizontalAdvance(widest) <= room(col))
            continue;
        // Cut only where the labels keep no more than the rounding of a share.
        EXPECT_LE(labelsLeave, grid->GetColumnCount())
            << where << ": \"" << widest.toStdString() << "\" cut in column " << col
            << " of width " << grid->GetColumnWidth(col) << " while the labels leave "
            << labelsLeave;
    }
}

void PageTest::SetUp() {
    ProgramTest::SetUp();
    ClearProgramModel();
}

void PageTest::TearDown() {
    // A wait whose page never came up still refers to that page, a local of the finished test, so
    // it is dropped before anything else can run it.
    DropPendingWaits();
    ProgramTest::TearDown();
}

int PageTest::Run(CWizardBaseDlg& page, const std::function<void()>& act) {
    // Registered before DoModal, which returns only when the page ends; act runs from inside that
    // call. An act that leaves the page open therefore keeps Run from returning. Afterwards shown
    // still points to the page and is good only as long as the page lives.
    WhenShown([&page]() -> QWidget* { return page.isVisible() ? &page : nullptr; },
              [this, act](QWidget* w) {
                  shown = static_cast<CWizardBaseDlg*>(w);
                  RunEvents();
                  act();
              });
    return page.DoModal();
}

std::vector<QString> PageTest::BoxTexts() const {
    std::vector<QString> texts;
    for (const MessageBoxRequest& box : boxes.Boxes()) texts.push_back(box.text);
    return texts;
}

void PageScript::Start() {
    Arm();
}

void PageScript::Arm() {
    // Marks a page already taken. The next wait is armed while this page is still visible and
    // would otherwise find it again; the mark goes with the widget, so a step shown a second time
    // on a new page counts as new.
    static const char* const kHandled = "scriptHandled";
    WhenShown(
        []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* page = qobject_cast<CWizardBaseDlg*>(w);
                    page && page->isVisible() && !page->property(kHandled).toBool())
                    return page;
            return nullptr;
        },
        [this](QWidget* w) {
            auto* page = static_cast<CWizardBaseDlg*>(w);
            page->setProperty(kHandled, true);
            m_seen.push_back(page->m_description);
            RunEvents();
            // Armed before the action, so that a wait is ready for the next page however the
            // action ends this one.
            Arm();
            // Each action is used once, and m_next moves on before the action runs. With none left
            // the page goes straight to the cancelling below, which tries up to three times, as
            // one cancel may be spent on an open cell editor.
            if (m_next < m_actions.size())
                m_actions[m_next++](page);
            // A page the action left open (it failed half-way) is cancelled, so that the walk
            // ends instead of waiting for a user.
            for (int i = 0; i < 3 && page->isVisible() && !page->IsEnded(); ++i)
                page->OnCancel();
        });
}
