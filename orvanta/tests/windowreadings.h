#pragma once
// The texts of a window's fields and table cells as a picture of it shows them: where each
// stands, what it shows and how it reads on its fill.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

#include "orvanta/tests/textcontrast.h"

class CListCtrl;
class CListBoxEx;
class CMyEditGrid;
class CRichToolTip;
class CSmartTable;
class QLineEdit;

// One text of a window measured: the field or table it stands in, what it shows.
struct Reading {
    QString what;
    const QWidget* owner = nullptr;
    QString text;
    TextReading got;
};

// Grabs a window as it is drawn now, with no events run (so that no other wait of a test acts
// on it meanwhile), and reads its texts.
class WindowReader {
public:
    explicit WindowReader(QWidget* window)
        : m_window(window), m_picture(window->grab().toImage()) {}
    const QImage& Picture() const { return m_picture; }
    const std::vector<Reading>& Readings() const { return m_readings; }

    // Every shown, enabled field; the parameter tables', the wizard grids' and the memory
    // log's texts; a drawn tip's text.
    void ReadAll();

private:
    // A text of owner in the area, in the owner's coordinates.
    void Read(const QString& what, const QWidget* owner, const QWidget* in, const QRect& area,
              const QString& text);

    // The area left of the text cursor of a field that has the keyboard focus: the cursor is
    // no text.
    static QRect LeftOfCursor(QRect area, QWidget* field, QLineEdit* line);

    // Every shown, enabled field of the window: its text area, without frame, arrows or cursor.
    void ReadFields();

    // The column headings of a list with a header.
    void ReadHeadings(CListCtrl* list);

    // The parameter table's headings, row headings and cells that show a text.
    void ReadTable(CSmartTable* table);

    // The wizard grid's headings and cells that show a text; a button the user cannot press
    // is drawn faint, as a disabled one.
    void ReadGrid(CMyEditGrid* grid);

    // The memory log's rows: their times and texts.
    void ReadLog(CListBoxEx* log);

    // A drawn tip's text, inside its border and clear of its shadow.
    void ReadTip(CRichToolTip* tip);

    QWidget* m_window;
    QImage m_picture;
    std::vector<Reading> m_readings;
};
