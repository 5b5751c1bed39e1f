// The editor with the Hebrew interface, whose texts are the English ones: the side bar, the
// page title, the row headings and a cell tip read as written, from what the editor hands to
// its painter, and the longest side-bar entry is drawn to its last glyph.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <cmath>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/righttoleft.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/drawntexts.h"

namespace {

constexpr int kHebrew = 2;
constexpr COLORREF kSideBarSelectedFill = 0xD0A080;
constexpr COLORREF kSideBarShadow = 0x800000;

QString Written(const QByteArray& text) {
    return DecodeCodePage(text, 1255);
}

class EditorHebrew : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        UseInterfaceLanguage(kHebrew);
        CreateSharedFonts(177);
    }
    // A rectangle of a child, in the editor's coordinates.
    QRect InEditor(const QWidget* child, const CRect& r) const {
        return QRect(child->mapTo(editor.get(), QPoint(r.left, r.top)), QSize(r.Width(), r.Height()));
    }
    CSideBarMenuCtrl& Bar() const { return editor->m_sideBar; }
    // The name a side-bar row shows: group rows before and after the expanded group's items.
    QByteArray SideBarName(int row) const {
        const int e = Bar().GetExpandedGroup();
        const int items = e >= 0 ? Bar().GetGroup(e).itemCount : 0;
        if (row <= e || e < 0)
            return Bar().GetGroup(row).name;
        if (row <= e + items)
            return Bar().GetGroup(e).items[size_t(row - e - 1)].name;
        return Bar().GetGroup(row - items).name;
    }
    // The section and page of side-bar item k of a group.
    static int PageOfEntry(const CSideBarMenuCtrl& bar, int group, int k) {
        const void* page = bar.GetGroup(group).items[size_t(k)].data;
        for (int p = 0; ConfigItemTable[group]->pages[p]; ++p)
            if (ConfigItemTable[group]->pages[p] == page)
                return p;
        return -1;
    }
};

TEST_F(EditorHebrew, EnglishTextsReadAsWritten) {
    Open();
    user->SelectPage(0, 1);  // "Users : User Options"
    // The group names' shadows, drawn a pixel below and right of them, are left out.
    std::vector<DrawnText> drawn;
    for (const DrawnText& t : RecordDrawnTexts(editor.get()))
        if (t.pen != ToQColor(kSideBarShadow))
            drawn.push_back(t);

    struct Line {
        QString where;
        QRect area;
        QByteArray written;
    };
    std::vector<Line> lines;
    for (int row = 0; row < Bar().GetCount(); ++row) {
        CRect r;
        if (!Bar().GetItemRect(row, &r) || r.bottom > Bar().viewport()->height())
            continue;
        lines.push_back({QStringLiteral("side bar row %1").arg(row), InEditor(Bar().viewport(), r),
                         SideBarName(row)});
    }
    const QWidget* title = editor->GetDlgItem(IDC_CONFIG_TITLE);
    lines.push_back({QStringLiteral("title"), title->geometry(), editor->GetPageTitle()});
    CSmartTable& table = editor->m_table;
    CExtListCtrl* headings = table.RowHeaderList();
    for (int row = 0; row < 3; ++row) {
        CRect r;
        ASSERT_TRUE(headings->GetSubItemRect(row, 0, LVIR_LABEL, &r));
        lines.push_back({QStringLiteral("row heading %1").arg(row), InEditor(headings->viewport(), r),
                         table.GetRowHeading(row)});
    }
    ASSERT_GT(lines.size(), 8u);
    for (const Line& line : lines) {
        ASSERT_FALSE(line.written.isEmpty()) << line.where.toStdString();
        EXPECT_EQ(ReadLeftToRight(drawn, line.area), Written(line.written)) << line.where.toStdString();
    }
    SavePictureWithCaption(editor.get(), QStringLiteral("editor_hebrew_user_options"));

    // A cell's tip: the item's name with the user's number.
    user->HoverCell(0, 2);
    CExtToolTipCtrl& tip = table.DataList()->m_tip;
    ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
    ASSERT_TRUE(tip.IsRightToLeft());
    SavePicture(&tip, QStringLiteral("editor_hebrew_cell_tip"));
    ASSERT_FALSE(tip.m_tipText.isEmpty());
    EXPECT_EQ(ReadLeftToRight(RecordDrawnTexts(&tip), tip.rect()), Written(tip.m_tipText));
}

TEST_F(EditorHebrew, LongestSideBarEntryIsDrawnToItsLastGlyph) {
    Open();
    // The widest page name of the side bar in its item font.
    const QFontMetrics fm(GetSharedFont(SharedFont::Normal14));
    int group = -1, entry = -1, widest = 0;
    for (int g = 0; g < Bar().GetGroupCount(); ++g)
        for (int k = 0; k < Bar().GetGroup(g).itemCount; ++k) {
            const int w = fm.horizontalAdvance(Written(Bar().GetGroup(g).items[size_t(k)].name));
            if (w > widest) {
                widest = w;
                group = g;
                entry = k;
            }
        }
    ASSERT_GE(group, 0);
    const QByteArray name = Bar().GetGroup(group).items[size_t(entry)].name;
    // Chosen, its row is the selected one: black on the selection's fill.
    user->SelectPage(group, PageOfEntry(Bar(), group, entry));
    const int row = group + 1 + entry;
    ASSERT_EQ(Bar().GetSelectedRow(), row);
    CRect r;
    ASSERT_TRUE(Bar().GetItemRect(row, &r));
    Bar().viewport()->repaint();
    SavePicture(editor.get(), QStringLiteral("editor_hebrew_sidebar_longest"));

    const QRect area = InEditor(Bar().viewport(), r);
    const std::vector<DrawnText> glyphs = TextsIn(RecordDrawnTexts(editor.get()), area);
    ASSERT_FALSE(glyphs.empty());
    QString read;
    for (const DrawnText& g : glyphs) read += g.text;
    EXPECT_EQ(read, Written(name));
    // Every glyph is drawn whole: no clip cuts into its ink from the side.
    for (const DrawnText& g : glyphs) {
        if (g.clip.isNull() || g.ink.width() <= 0)
            continue;
        EXPECT_GE(g.ink.left(), g.clip.left()) << g.text.toStdString();
        EXPECT_LE(g.ink.right(), g.clip.right()) << g.text.toStdString();
    }
    // And the picture shows it: the last glyph's rightmost column of ink holds ink.
    const DrawnText& last = glyphs.back();
    const QImage shot = Bar().viewport()->grab().toImage();
    const QPoint origin = Bar().viewport()->mapTo(editor.get(), QPoint(0, 0));
    const int x = int(last.ink.right()) - 1 - origin.x();
    const QRgb fill = ToQColor(kSideBarSelectedFill).rgb();
    int inked = 0;
    for (int y = r.top; y < r.bottom; ++y)
        inked += qGray(shot.pixel(x, y)) < qGray(fill) - 40 ? 1 : 0;
    EXPECT_GT(inked, 0) << "nothing drawn at x " << x << " of \"" << name.constData() << "\"";
}

// The row headings of the zones' page keep the same distance from the cell's edge they start
// from, read left to right in English and drawn right to left in Hebrew; one longer than its
// cell shows that it is cut.
TEST_F(EditorHebrew, RowHeadingsKeepTheMarginOfTheLeftToRightOnesAndACutOneIsMarked) {
    // The margin of each heading drawn: from its cell's left edge to its first glyph, or from
    // its last glyph to its cell's right edge.
    const auto margins = [&](bool rightToLeft, const QString& picture) {
        user->SelectPage(6, 0);
        CExtListCtrl* headings = editor->m_table.RowHeaderList();
        const std::vector<DrawnText> drawn = RecordDrawnTexts(editor.get());
        std::vector<int> found;
        for (int row = 0; row < editor->m_table.GetRowCount(); ++row) {
            CRect r;
            if (!headings->GetSubItemRect(row, 0, LVIR_LABEL, &r) ||
                r.bottom > headings->viewport()->height())
                break;
            const QRect cell = InEditor(headings->viewport(), r);
            const std::vector<DrawnText> glyphs = TextsIn(drawn, cell);
            if (glyphs.empty())
                continue;
            const int left = int(std::lround(glyphs.front().box.left()));
            const int right = int(std::lround(glyphs.back().box.right()));
            found.push_back(rightToLeft ? cell.x() + cell.width() - right : left - cell.x());
        }
        SavePictureWithCaption(editor.get(), picture);
        return found;
    };
    UseInterfaceLanguage(0);
    CreateSharedFonts(0);
    Open();
    const std::vector<int> leftToRight = margins(false, QStringLiteral("editor_headings_english"));
    ASSERT_GT(leftToRight.size(), 3u);
    UseInterfaceLanguage(kHebrew);
    CreateSharedFonts(177);
    Open();
    const std::vector<int> rightToLeft = margins(true, QStringLiteral("editor_headings_hebrew"));
    ASSERT_EQ(rightToLeft.size(), leftToRight.size());
    for (size_t row = 0; row < rightToLeft.size(); ++row)
        EXPECT_EQ(rightToLeft[row], leftToRight[row]) << "row " << row;

    // A heading longer than its cell keeps its start and both margins, and ends in three dots:
    // on the right, where a line of Latin letters ends.
    CSmartTable& table = editor->m_table;
    QByteArray longer = table.GetRowHeading(0);
    while (QFontMetrics(GetSharedFont(SharedFont::Bold14)).horizontalAdvance(Written(longer)) <
           2 * table.RowHeaderList()->width())
        longer += " and more";
    table.SetRowHeading(0, longer);
    table.RowHeaderList()->viewport()->repaint();
    CRect r;
    ASSERT_TRUE(table.RowHeaderList()->GetSubItemRect(0, 0, LVIR_LABEL, &r));
    const QRect cell = InEditor(table.RowHeaderList()->viewport(), r);
    const std::vector<DrawnText> glyphs = TextsIn(RecordDrawnTexts(editor.get()), cell);
    ASSERT_FALSE(glyphs.empty());
    SavePictureWithCaption(editor.get(), QStringLiteral("editor_headings_hebrew_cut"));
    QString read;
    for (const DrawnText& g : glyphs) read += g.text;
    ASSERT_TRUE(read.endsWith(QStringLiteral("...")))
        << "the cut is not shown: " << read.toStdString();
    EXPECT_TRUE(Written(longer).startsWith(read.chopped(3))) << read.toStdString();
    EXPECT_GE(int(std::lround(glyphs.front().box.left())) - cell.x(), leftToRight.front());
    EXPECT_EQ(cell.x() + cell.width() - int(std::lround(glyphs.back().box.right())),
              leftToRight.front());

    // A heading of Hebrew letters ends on its left: the dots stand there.
    QByteArray hebrew;
    while (RightToLeftTextWidth(hebrew, QFontMetrics(GetSharedFont(SharedFont::Bold14))) <
           2 * table.RowHeaderList()->width())
        hebrew += "\xE0\xE1\xE2 ";
    table.SetRowHeading(1, hebrew);
    table.RowHeaderList()->viewport()->repaint();
    ASSERT_TRUE(table.RowHeaderList()->GetSubItemRect(1, 0, LVIR_LABEL, &r));
    const QRect second = InEditor(table.RowHeaderList()->viewport(), r);
    const std::vector<DrawnText> letters = TextsIn(RecordDrawnTexts(editor.get()), second);
    ASSERT_FALSE(letters.empty());
    SavePictureWithCaption(editor.get(), QStringLiteral("editor_headings_hebrew_letters_cut"));
    read.clear();
    for (const DrawnText& g : letters) read += g.text;
    EXPECT_TRUE(read.startsWith(QStringLiteral("..."))) << "the cut is not shown";
    EXPECT_EQ(second.x() + second.width() - int(std::lround(letters.back().box.right())),
              leftToRight.front());
}

}  // namespace
