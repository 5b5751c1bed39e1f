// The monitor's memory log over the fake link: the wait box, the lines in the list, the
// filter and the saved file.

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta/controls/righttoleft.h"
#include "orvanta/monitor/savedialog.h"
#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/colorref.h"
#include "orvanta/sharedfonts.h"
#include "orvanta/utilitydialogs.h"

namespace {

using namespace monitortest;

class MonitorLog : public MonitorWindowTest {
protected:
    // Lines of every category; record i is "record i".
    static void AddRecords(CMonitorDlg& m, int count) {
        // The minute is not padded, so record 1 is stamped 10:1:00. The category bit is 1 << (i %
        // 6) and odd records also carry the top bit: record 7 gets bit 1 plus the top bit.
        for (int i = 0; i < count; ++i)
            m.AddLogLine(QStringLiteral("01.02.2024  10:%1:00 - record %2").arg(i % 60).arg(i),
                         (i % 2 ? int(0x80000000u) : 0) | 1 << (i % 6), FALSE);
    }
    static std::vector<QString> Shown(CMonitorDlg& m) {
        std::vector<QString> texts;
        // A row's item data is the number of its log line, which differs from the row number once
        // a filter is on. The text returned is the part after the time stamp.
        for (int i = 0; i < m.LogList().GetCount(); ++i)
            texts.push_back(m.GetLogLines().Line(m.LogList().GetItemData(i))->text);
        return texts;
    }
};

// The list fills a second after the last line; the wait box stays until it does, so the
// window never shows an empty list under the wait cursor alone.
TEST_F(MonitorLog, TheWaitBoxStaysUntilTheListShowsTheLines) {
    // Long enough that the time-out should not end the wait here; the arrival of lines has to.
    MonitorWaits().logMs = 30000;
    RunMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            EXPECT_FALSE(g_pMonitorWaitDlg->m_bCancel);
            SavePicture(g_pMonitorWaitDlg, QStringLiteral("monitor_log_wait_box"));
            EXPECT_TRUE(m.IsBusy());
            AddRecords(m, 5);
            // TRUE puts this line on top, while the others keep their order below: live, records 0
            // to 4, then records 0 to 2, which makes 1 + 5 + 3 = 9 rows.
            m.AddLogLine(QStringLiteral("01.02.2024  11:00:00 - live"), 4, TRUE);
            AddRecords(m, 3);
            EXPECT_TRUE(LogWaitEndsWithTheLinesShown(m));
            EXPECT_EQ(m.LogList().GetCount(), 9);
            EXPECT_EQ(g_pMonitorWaitDlg, nullptr);
            EXPECT_FALSE(m.IsBusy());
            const std::vector<QString> shown = Shown(m);
            EXPECT_EQ(shown.front(), QStringLiteral("live"));
            EXPECT_EQ(shown[1], QStringLiteral("record 0"));
            EXPECT_EQ(shown.back(), QStringLiteral("record 2"));
            EXPECT_EQ(m.LogList().GetCurSel(), 0);
            SavePicture(&m, QStringLiteral("monitor_log"));
        },
        false);
}

TEST_F(MonitorLog, ALineBeforeTheWaitOpensStillHasTheBoxUntilTheListShows) {
    MonitorWaits().logMs = 30000;
    // The first line arrives while the window initialises, before its posted wait runs.
    Fake().onGetMemoryLog = [] {
        g_pMonitorDlg->AddLogLine(QStringLiteral("t - early"), 1, FALSE);
    };
    RunMonitor(
        [&](CMonitorDlg& m) {
            // Lets the posted wait run. A line is already stored by then, and the box must still
            // open because the list has not been filled yet.
            QCoreApplication::processEvents();
            EXPECT_NE(g_pMonitorWaitDlg, nullptr);
            EXPECT_TRUE(LogWaitEndsWithTheLinesShown(m));
            EXPECT_EQ(m.LogList().GetCount(), 1);
            EXPECT_EQ(g_pMonitorWaitDlg, nullptr);
        },
        false);
}

TEST_F(MonitorLog, NoLineEndsTheWaitAtTheTimeOut) {
    // Short, as the test has to sit through it: with no line arriving, the time-out is what closes
    // the box.
    MonitorWaits().logMs = 300;
    RunMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            EXPECT_TRUE(WaitFor([] { return g_pMonitorWaitDlg == nullptr; }));
            EXPECT_EQ(m.GetLogLineCount(), 0);
            EXPECT_EQ(m.LogList().GetCount(), 0);
        },
        false);
}

TEST_F(MonitorLog, FilterByCategoryAndRemoveIt) {
    RunMonitor([&](CMonitorDlg& m) {
        AddRecords(m, 60);
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 60; }));
        // Sent to the list's own viewport, this opens the tip with the filter links; outside the
        // list the window's menu opens instead.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 40),
                               m.LogList().viewport()->mapToGlobal(QPoint(40, 40)));
        QCoreApplication::sendEvent(m.LogList().viewport(), &menu);
        ASSERT_TRUE(m.Tip().IsVisible());
        SavePicture(&m.Tip(), QStringLiteral("monitor_log_filter_panel"));
        ASSERT_TRUE(ClickTipLink(m, "flt0"));
        // flt0 selects the mask 1 << 0. Of the 60 records, those with i % 6 equal to 0, that is 0,
        // 6 and so on to 54, leave ten rows.
        EXPECT_EQ(m.GetLogFilter(), 1);
        EXPECT_EQ(m.LogList().GetCount(), 10);
        for (const QString& t : Shown(m))
            EXPECT_EQ(t.section(' ', 1).toInt() % 6, 0) << t.toStdString();
        QCoreApplication::sendEvent(m.LogList().viewport(), &menu);
        ASSERT_TRUE(ClickTipLink(m, "flt6"));
        // 64 is 1 << 6, a bit none of the records carries, yet all 60 return: this link removes
        // the filter rather than selecting a category.
        EXPECT_EQ(m.GetLogFilter(), 64);
        EXPECT_EQ(m.LogList().GetCount(), 60);
    });
}

TEST_F(MonitorLog, SaveWritesTheShownLinesAndReportsAnUnwritablePath) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("log.txt"));
    FileDialogRequest asked;
    // The hook answers in place of a dialog and refers to locals of this test, so it has to be
    // cleared before they go.
    SetFileDialogHook([&](const FileDialogRequest& r) {
        asked = r;
        return path;
    });
    RunMonitor([&](CMonitorDlg& m) {
        AddRecords(m, 12);
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 12; }));
        QContextMenuEvent filter(QContextMenuEvent::Mouse, QPoint(40, 40),
                                 m.LogList().viewport()->mapToGlobal(QPoint(40, 40)));
        QCoreApplication::sendEvent(m.LogList().viewport(), &filter);
        // Leaves records 1 and 7, the two of twelve with i % 6 equal to 1; the saved file must
        // hold just these.
        ASSERT_TRUE(ClickTipLink(m, "flt1"));
        // The window's menu, outside the list.
        WhenShown([] { return FindShown<QMenu>(); },
                  [](QWidget* w) {
                      auto* menu = static_cast<QMenu*>(w);
                      ASSERT_EQ(menu->actions().size(), 1);
                      EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Save memory log"));
                      menu->actions()[0]->trigger();
                      menu->close();
                  });
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 560),
                               m.mapToGlobal(QPoint(100, 560)));
        QCoreApplication::sendEvent(&m, &menu);
    });
    SetFileDialogHook({});
    EXPECT_EQ(asked.filters.front(), QStringLiteral("HalvoranMemory Log (*.txt)"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("txt"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file joins time and text with a colon where the added line had a dash, and ends each
    // line with CR LF; opening without text mode keeps those bytes visible.
    EXPECT_EQ(saved.readAll(),
              "01.02.2024  10:1:00 : record 1\r\n01.02.2024  10:7:00 : record 7\r\n");

    const QString bad = folder.filePath(QStringLiteral("missing/log.txt"));
    SetFileDialogHook([&](const FileDialogRequest&) { return bad; });
    RunMonitor([&](CMonitorDlg& m) { m.SaveMemoryLog(); });
    SetFileDialogHook({});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Cannot create file\n" + bad + "!\r\nNo such file or directory\r\n");
}

TEST_F(MonitorLog, HebrewTextRunsRightToLeftTheTimeColumnStays) {
    UseInterfaceLanguage(2);
    CreateSharedFonts(177);
    // Code page 1255 bytes, kept in this form because the reference drawing takes them, while the
    // log line takes the decoded text.
    const QByteArray hebrew = "\xF9\xEC\xE5\xED \xE0\xE6\xE5\xF8 1 )Hall(";
    RunMonitor([&](CMonitorDlg& m) {
        m.AddLogLine(QStringLiteral("01.02.2024  10:00:00 - ") + DecodeCodePage(hebrew, 1255), 1,
                     FALSE);
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 1; }));
        m.LogList().viewport()->repaint();
        SavePicture(&m, QStringLiteral("monitor_log_hebrew"));
        const CRect row = m.LogList().GetItemRect(0);
        const QImage shown =
            m.LogList().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The text column as the right-to-left drawing puts it there.
        const int time = m.LogList().GetTimeWidth();
        // In the row's own coordinates; row.left and row.top are added only when reading the shown
        // picture. The text begins 30 pixels after the time.
        const CRect column(time + 30, 0, row.Width(), row.Height());
        QImage expected(row.Width(), row.Height(), QImage::Format_RGB32);
        // Has to equal the row's background, or every pixel without ink would count as differing.
        expected.fill(ToQColor(0xFFE7D9));
        {
            // Scoped so that painting has ended before the pixels of expected are read.
            QPainter p(&expected);
            p.setFont(GetSharedFont(SharedFont::Normal14));
            p.setPen(Qt::black);
            DrawRightToLeftText(hebrew, &p, column, TA_RIGHT);
        }
        // differing allows no tolerance; inked guards against two blank columns passing as equal.
        int differing = 0, inked = 0;
        for (int y = 0; y < row.Height(); ++y)
            for (int x = column.left; x < column.right; ++x) {
                const QRgb want = expected.pixel(x, y);
                differing += shown.pixel(row.left + x, row.top + y) != want;
                inked += want != ToQColor(0xFFE7D9).rgb();
            }
        EXPECT_GT(inked, 50);
        EXPECT_EQ(differing, 0);
        // The time keeps its place at the left of its column.
        bool timeInk = false;
        // Looks only at x from 2 to 11: a pixel there that is not the time column's background
        // shows that the time still starts at the left.
        for (int y = 0; y < row.Height(); ++y)
            for (int x = 2; x < 12; ++x)
                timeInk |= shown.pixel(row.left + x, row.top + y) != ToQColor(0xD0A080).rgb();
        EXPECT_TRUE(timeInk);
    });
}

}  // namespace
