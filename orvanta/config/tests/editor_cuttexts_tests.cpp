// Texts the editor has no room for: a cell the view cuts (the Report Channels page's server
// address), a row heading longer than its column, a column heading and the page's title each
// end in an ellipsis where they are cut, and their tips hold them whole; a text that fits shows
// whole, with the tip it had.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/controls/headerctrl.h"
#include "orvanta/controls/listconstants.h"
#include "orvanta/controls/textfit.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/tests/drawntexts.h"

namespace {

constexpr QChar kEllipsis(0x2026);
constexpr int kHebrew = 2;
constexpr int kReportChannels = 8;
constexpr int kChannelSettings = 1;
constexpr int kChannelTypes = 452;  // a word per channel, 1 for TCP/IP
const char kServerAddress[] = "cloud.halvoran.invalid";
const char kLongServerAddress[] = "relay-north.backup.cloud.halvoran.invalid";

// The application's font, for a desktop whose font is smaller than the table's; the old one
// comes back at the end.
class DesktopFont {
public:
    explicit DesktopFont(int pointSize) : m_before(QApplication::font()) {
        QFont font = m_before;
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_before); }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_before;
};

class CutTexts : public EditorTest {
protected:
    // The pointer comes to rest at a point of the list, as the user moves it there; the text
    // of the tip that then shows, empty when none does.
    static QByteArray TipAt(CExtListCtrl* list, QPoint at) {
        list->m_tip.RelayHide();
        QWidget* view = list->viewport();
        for (const QPoint p : {at + QPoint(0, 3), at}) {
            QCursor::setPos(view->mapToGlobal(p));
            QTest::mouseMove(view, p);
        }
        if (!WaitFor([&] { return list->m_tip.isVisible(); }, 3000))
            return {};
        return list->m_tip.RequestedText();
    }
    // The texts drawn in a rectangle of the list.
    static std::vector<DrawnText> DrawnIn(CExtListCtrl* list, const CRect& r) {
        return TextsIn(RecordDrawnTexts(list->viewport()), r.ToQRect());
    }
    // What a drawn text shows of the whole: true when it ends in the ellipsis after a start of
    // the whole, and lies inside the area.
    static ::testing::AssertionResult CutWithAnEllipsis(const std::vector<DrawnText>& drawn,
                                                        const QString& whole, const QRect& area) {
        if (drawn.size() != 1)
            return ::testing::AssertionFailure() << drawn.size() << " texts drawn";
        const DrawnText& t = drawn.front();
        if (!t.text.endsWith(kEllipsis) || !whole.startsWith(t.text.chopped(1)) ||
            t.text.size() < 2)
            return ::testing::AssertionFailure() << "drawn \"" << t.text.toStdString() << "\"";
        if (t.box.left() < area.left() || t.box.right() > area.right() + 1)
            return ::testing::AssertionFailure()
                   << "drawn from " << t.box.left() << " to " << t.box.right() << ", the area "
                   << area.left() << " to " << area.right();
        return ::testing::AssertionSuccess();
    }
};

// A column of the Report Channels page the view cuts at its right edge: its text is centred
// in what shows of it, whole when that holds it (the 22 characters of the address at the
// editor's least width), else cut where the view ends, with an ellipsis, its tip holding it
// whole.
TEST_F(CutTexts, AServerAddressTheViewCutsEndsInAnEllipsisAndItsTipHoldsItWhole) {
    Open(false);
    SetImageWord(kChannelTypes, 1);
    user->SelectPage(kReportChannels, kChannelSettings);
    CSmartTable& table = user->Table();
    CExtListCtrl* data = table.DataList();
    const int row = 1;  // the address
    CRect cell;
    ASSERT_TRUE(data->GetSubItemRect(row, 0, LVIR_LABEL, &cell));
    const CRect view = data->GetClientRect();
    ASSERT_GT(cell.right, view.right) << "the column shows whole";
    const QRect shown(cell.left + 1, cell.top, view.right - cell.left - 1, cell.Height());
    struct Case {
        const char* address;
        bool cut;
    } cases[] = {{kServerAddress, false}, {kLongServerAddress, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        table.SetCellText(row, 0, c.address);
        RunEditorEvents();
        const std::vector<DrawnText> drawn = DrawnIn(data, cell);
        if (c.cut) {
            SavePicture(editor.get(), QStringLiteral("configmode_cut_server_address"));
            EXPECT_TRUE(CutWithAnEllipsis(drawn, QLatin1String(c.address), shown));
            EXPECT_EQ(TipAt(data, QPoint(cell.left + 20, cell.top + 8)), QByteArray(c.address));
            SavePicture(&data->m_tip, QStringLiteral("configmode_cut_server_address_tip"));
        } else {
            SavePicture(editor.get(), QStringLiteral("configmode_server_address_in_view"));
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn.front().text, QLatin1String(c.address));
            EXPECT_LE(drawn.front().box.right(), shown.right() + 1);
            EXPECT_GE(drawn.front().box.left(), shown.left());
        }
    }
    // A value that fits shows whole and keeps the item's tip.
    const int restore = 11;  // the restore time, 3
    ASSERT_TRUE(data->GetSubItemRect(restore, 0, LVIR_LABEL, &cell));
    const std::vector<DrawnText> time = DrawnIn(data, cell);
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time.front().text, QStringLiteral("3"));
    EXPECT_EQ(TipAt(data, QPoint(cell.left + 20, cell.top + 8)),
              QByteArray("Failed channel restore time (min)"));
    // Widened so that the column shows whole, the long address shows whole.
    EditorDriver::SizeForUse(editor.get());
    ASSERT_TRUE(data->GetSubItemRect(row, 0, LVIR_LABEL, &cell));
    const std::vector<DrawnText> whole = DrawnIn(data, cell);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole.front().text, QLatin1String(kLongServerAddress));
}

// On a desktop whose font is small the headings' column, measured in it, is narrower than the
// longest heading drawn in the table's font: that heading ends in an ellipsis within its cell,
// its tip holds it whole, and a heading that fits shows whole without a tip.
TEST_F(CutTexts, ALongRowHeadingEndsInAnEllipsisAndItsTipHoldsItWhole) {
    const DesktopFont small(6);
    Open();
    user->SelectPage(kReportChannels, kChannelSettings);
    CSmartTable& table = user->Table();
    CExtListCtrl* headings = table.RowHeaderList();
    const int longRow = 10, shortRow = 0;
    const QByteArray heading = table.GetRowHeading(longRow);
    ASSERT_EQ(heading, QByteArray("Channel : stay on-line after alarm report for two way voice"));
    CRect cell;
    ASSERT_TRUE(headings->GetSubItemRect(longRow, 0, LVIR_LABEL, &cell));
    SavePicture(editor.get(), QStringLiteral("configmode_cut_row_heading"));
    EXPECT_TRUE(CutWithAnEllipsis(DrawnIn(headings, cell), QLatin1String(heading),
                                  cell.ToQRect().adjusted(1, 0, 0, 0)));
    EXPECT_EQ(TipAt(headings, QPoint(cell.left + 30, cell.top + 8)), heading);
    SavePicture(&headings->m_tip, QStringLiteral("configmode_cut_row_heading_tip"));
    ASSERT_TRUE(headings->GetSubItemRect(shortRow, 0, LVIR_LABEL, &cell));
    const std::vector<DrawnText> fits = DrawnIn(headings, cell);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits.front().text, QLatin1String(table.GetRowHeading(shortRow)));
    EXPECT_EQ(TipAt(headings, QPoint(cell.left + 30, cell.top + 8)), QByteArray());
}

// A column heading longer than its column ends in an ellipsis, as before; its tip now holds it
// whole. One that fits gives no tip.
TEST_F(CutTexts, ACutColumnHeadingShowsWholeInItsTip) {
    Open();
    user->SelectPage(0, 0);  // Users: User Setting, columns "User code" and "User name"
    CExtListCtrl* data = user->Table().DataList();
    data->SetColumnWidth(0, 200);
    data->SetColumnWidth(1, 40);
    RunEditorEvents();
    CHeaderCtrl* header = data->GetHeaderCtrl();
    SavePicture(editor.get(), QStringLiteral("configmode_cut_column_heading"));
    const auto tipAt = [header](int item) {
        const QPoint at = header->GetItemRect(item).ToQRect().center();
        QHelpEvent help(QEvent::ToolTip, at, header->mapToGlobal(at));
        QApplication::sendEvent(header, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0).toStdString(), "");
    EXPECT_EQ(tipAt(1), WholeTextTip(QStringLiteral("User name")));
    QToolTip::hideText();
}

// A title longer than its place at the editor's least width ends in an ellipsis; its tip holds
// it whole.
TEST_F(CutTexts, ACutPageTitleEndsInAnEllipsisAndItsTipHoldsItWhole) {
    Open(false);
    user->SelectPage(kReportChannels, 2);
    QWidget* title = editor->GetDlgItem(IDC_CONFIG_TITLE);
    const QString whole = QStringLiteral("Report Channels : Area Account Numbers");
    ASSERT_EQ(QLatin1String(editor->GetPageTitle()), whole);
    SavePicture(editor.get(), QStringLiteral("configmode_cut_title"));
    EXPECT_TRUE(
        CutWithAnEllipsis(TextsIn(RecordDrawnTexts(title), title->rect()), whole, title->rect()));
    const QPoint at(40, title->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, title->mapToGlobal(at));
    QApplication::sendEvent(title, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), WholeTextTip(whole));
    QToolTip::hideText();
}

// The same in Hebrew, whose title is drawn right to left: the English texts it shows keep
// their order, so the dots come at the title's right end.
TEST_F(CutTexts, ACutRightToLeftTitleEndsInDotsAndItsTipHoldsItWhole) {
    UseInterfaceLanguage(kHebrew);
    CreateSharedFonts(177);
    Open(false);
    user->SelectPage(kReportChannels, 2);
    QWidget* title = editor->GetDlgItem(IDC_CONFIG_TITLE);
    const QByteArray whole = editor->GetPageTitle();
    SavePicture(editor.get(), QStringLiteral("configmode_cut_title_hebrew"));
    const QString shown = ReadLeftToRight(RecordDrawnTexts(title), title->rect());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_TRUE(QLatin1String(whole).startsWith(shown.chopped(3))) << shown.toStdString();
    const QPoint at(40, title->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, title->mapToGlobal(at));
    QApplication::sendEvent(title, &help);
    EXPECT_EQ(QToolTip::text(), RightToLeftWholeTextTip(whole, 1255));
    QToolTip::hideText();
    UseInterfaceLanguage(0);
    CreateSharedFonts(0);
}

}  // namespace
