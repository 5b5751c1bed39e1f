// A memory-log line too long for the monitor's list, as a user meets it: the real link library
// against the panel simulator, whose area and zone carry names of the full 16 characters. The
// cut line ends in an ellipsis where it is cut (on its left in a Hebrew line, which runs from
// the right; on its right in a line of Latin names, which reads left to right in Hebrew too),
// and resting the pointer on it shows its whole text in a tip; a line that fits has no tip.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/monitor/memorylog.h"
#include "orvanta/monitor/monitortexts.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/tests/drawntexts.h"
#include "paneldata/fields.h"

namespace monitorlink {
namespace {

namespace cf = paneldata::cfg;

struct LongLineCase {
    const char* name;
    int language;
    const char* areaName;  // code page 1255 for Hebrew
    const char* zoneName;
    const char* cutMark;   // where the eye meets the cut: its end, or in Hebrew its start
    bool cutAtLeft;        // the line runs right to left, so its cut shows on its left
};

const LongLineCase kLongLines[] = {
    {"English", 0, "MMMM Warehouse N", "WWWW Loading Bay", "\xE2\x80\xA6", false},
    {"Hebrew", 2, "\xEE\xE7\xF1\xF0 \xF6\xF4\xE5\xF0\xE9 \xE2\xE3\xE5\xEC\xEE",
     "\xE7\xEC\xE5\xEF \xEE\xF8\xF4\xF1\xFA \xE0\xE7\xE5\xF8\xEE", "...", true},
    {"HebrewLatinNames", 2, "MMMM Warehouse N", "WWWW Loading Bay", "...", false},
};

// The tooltip shown now, as plain text without marks of direction; empty when none shows.
QString ShownTip() {
    if (!QToolTip::isVisible())
        return {};
    QString text = QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return text;
}

QWidget* TipWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            return w;
    return nullptr;
}

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.name; }

class MonitorLogLongLine : public MonitorLinkTest,
                           public ::testing::WithParamInterface<LongLineCase> {};

TEST_P(MonitorLogLongLine, ShowsItIsCutAndItsWholeTextInATip) {
    const LongLineCase& c = GetParam();
    UseInterfaceLanguage(c.language);
    StartPanel();
    SetPanelName(cf::area_name, c.areaName);
    SetPanelName(cf::zone_name + 2 * 16, c.zoneName);
    // Newest first: zone 3, a perimeter zone, restored in area 1; then a system trouble with a
    // short text.
    commands->SetEventLog({{1710000000u, 1302, 0, 0}, {1710000600u, 3131, 1, 3}}, 1);
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 2; }, 10000));
        QWidget* list = m.LogList().viewport();
        list->repaint();
        SavePicture(&m, QStringLiteral("monitor_log_long_line_") + c.name);
        const std::vector<DrawnText> drawn = RecordDrawnTexts(&m);
        // The long line whole, as the list would draw it: in Hebrew reversed, as its names are;
        // one of Latin names as written, its brackets as in English.
        const LOG_LINE* line = m.GetLogLines().Line(m.LogList().GetItemData(0));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->text.contains(DecodeUi(c.zoneName))) << line->text.toStdString();
        const QString whole = c.cutAtLeft ? DecodeUi(RightToLeftVisualOrder(EncodeUi(line->text)))
                              : c.language == 2 ? NameBracketsAsWritten(line->text)
                                                : line->text;

        // The long line reads cut, with the mark where it is cut; the short one whole.
        const CRect row = m.LogList().GetItemRect(0);
        const int left = row.left + m.LogList().GetTimeWidth() + 30;
        const QRect column(list->mapTo(&m, QPoint(left, row.top)),
                           QSize(row.right - left, row.Height()));
        const QString read = ReadLeftToRight(drawn, column);
        const QString mark = QString::fromUtf8(c.cutMark);
        if (c.cutAtLeft) {
            EXPECT_TRUE(read.startsWith(mark)) << read.toStdString();
            EXPECT_TRUE(whole.endsWith(read.mid(mark.size()))) << read.toStdString();
        } else {
            EXPECT_TRUE(read.endsWith(mark)) << read.toStdString();
            EXPECT_TRUE(whole.startsWith(read.chopped(mark.size()))) << read.toStdString();
        }
        for (const DrawnText& t : TextsIn(drawn, column))
            EXPECT_LE(t.box.right(), column.right() + 1) << t.text.toStdString();
        const QRect shortColumn = column.translated(0, row.Height());
        EXPECT_FALSE(ReadLeftToRight(drawn, shortColumn).contains(mark))
            << ReadLeftToRight(drawn, shortColumn).toStdString();

        // The pointer resting on the long line of the window in use: its whole text in a tip.
        m.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
        const QPoint onLong = QPoint(left + 100, row.top + row.Height() / 2);
        QCursor::setPos(list->mapToGlobal(onLong));
        QTest::mouseMove(list, onLong);

        ASSERT_TRUE(WaitFor([] { return QToolTip::isVisible(); }, 5000));
        EXPECT_EQ(ShownTip().toStdString(), whole.toStdString());
        if (QWidget* tip = TipWindow())
            SavePicture(tip, QStringLiteral("monitor_log_long_line_tip_") + c.name);
        // On the short line: none.
        const QPoint onShort = onLong + QPoint(0, row.Height());
        QCursor::setPos(list->mapToGlobal(onShort));
        QTest::mouseMove(list, onShort);
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, 5000)) << ShownTip().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(, MonitorLogLongLine, ::testing::ValuesIn(kLongLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace monitorlink
