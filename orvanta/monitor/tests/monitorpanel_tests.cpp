// The monitor end to end: the real link library against the panel simulator, connected through
// the connection dialog and opened by the main window's Monitor button, used with clicks and
// keys as a user uses it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>

#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/savedialog.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/codepage.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/drawntexts.h"
#include "orvanta/tooltip/tests/eventcounter.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"
#include "testing/panelsim/livedinpanel.h"

namespace monitorlink {
namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;
namespace bb = paneldata::bus_bstat;
namespace erk = paneldata::evt_remote_keypad;
namespace ek = paneldata::evt_keypad;

// Adds one starting state to the shared fixture. A test calls StartOfficePanel first and connects
// afterwards, so the names, the area map and the open zones are already in the simulator when the
// library connects.
class MonitorOnAPanel : public MonitorLinkTest {
protected:
    // Zones 1 and 5 open, area 1 "Office" holding zone 1, area 2 with its default name, zone 2
    // named with markup characters.
    void StartOfficePanel() {
        StartPanel();
        SetPanelName(cf::area_name, "Office");
        // Names lie 16 bytes apart, so offset 16 is the name of zone 2. The text holds a tag and
        // an entity on purpose: drawn without escaping, it would be read as markup.
        SetPanelName(cf::zone_name + 16, "A<b>&amp;");
        // The configuration is read as a whole, changed in one word and written back, so the other
        // settings, the names above among them, stay as they are.
        std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
        // The word is a zone mask for the first area: bit 0 is zone 1.
        paneldata::Store32(cfg.data() + cf::Zone_Assigned_to_Area, 0x1);
        panel->model().SetStructure(paneldata::kCFG, cfg);
        // One bit per zone, counted from 0: 0x11 has bits 0 and 4 set, which are zones 1 and 5.
        SetPanelStateBits(bb::Display_Open_Zone, 0x11);
    }
};

TEST_F(MonitorOnAPanel, GridAndPanelsShowThePanelsStates) {
    StartOfficePanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        SavePicture(&m, QStringLiteral("monitor_link_grid"));
        // Two area cells and a single cell for the open zones: zones 1 and 5 share it, and its tip
        // tells them apart.
        ASSERT_EQ(m.GetCellCount(), 3);
        // A name set in the panel follows in brackets; area 2 has kept its default name and shows
        // its number alone.
        EXPECT_EQ(m.GetCellTitle(0), "Area 1 (Office) is ready to arm");
        EXPECT_EQ(m.GetCellTitle(1), "Area 2 is ready to arm");
        EXPECT_EQ(m.GetCellTitle(2), "Zone open");
        const QByteArray zones = m.GetToolText(10);
        EXPECT_TRUE(zones.contains("<br>Zone 1</center>") && zones.contains("<br>Zone 5</center>"))
            << zones.toStdString();
        // Bit 1 of 0x11 is clear, so zone 2 must be missing from the list of open zones.
        EXPECT_FALSE(zones.contains("<br>Zone 2</center>"));
        // Zone 2's name is text in the bypass panel: its link and no other comes from it.
        ClickMonitorButton(m, kBypassRow);
        const std::set<QByteArray> links = TipLinks(m);
        SavePicture(&m.Tip(), QStringLiteral("monitor_link_bypass_panel"));
        // Link names count from 0, so zbp1 belongs to zone 2, the one with the markup in its name.
        EXPECT_TRUE(links.count("zbp1"));
        EXPECT_EQ(links.size(), 9u);  // zones 1 to 8 and the group
        // The expected escaping of A<b>&amp; in full: the opening bracket becomes an entity, and
        // an empty <!> tag after the ampersand splits "&amp;" so that it is drawn letter by letter
        // and not as a single ampersand. The closing bracket needs no change.
        EXPECT_TRUE(m.GetToolText(1).contains("<br>A&lt;b>&<!>amp;</a>"));
    });
}

TEST_F(MonitorOnAPanel, ArmFromTheCellTipAfterYes) {
    StartOfficePanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        SavePicture(&m.Tip(), QStringLiteral("monitor_link_area_tip"));
        // The answer has to be set before the click, because the question is asked and answered
        // while the click is handled; the next check already reads its text.
        boxes.Answer(IDNO);
        ASSERT_TRUE(ClickTipLink(m, "arm0"));
        EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Do You wish to arm area 1?"));
        QTest::qWait(200);  // nothing may arrive: No sends nothing
        EXPECT_TRUE(RequestsAt(erk::kNo, erk::Ultimate_Area_Arm_Request_Event).empty());
        // The second round starts from the cell again, so that the link is looked up in a tip
        // opened for this cell.
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        boxes.Answer(IDYES);
        ASSERT_TRUE(ClickTipLink(m, "arm0"));
        ASSERT_TRUE(panel->WaitForFrame(
            [](const panelsim::SimFrame& f) {
                return f.structure == erk::kNo && f.offset == erk::Ultimate_Area_Arm_Request_Event;
            },
            5s));
        // The list holds each such request received since the start. One entry with the value 1
        // shows both that Yes sent the request for area 1 once and that the earlier No did not
        // send one late.
        EXPECT_EQ(RequestsAt(erk::kNo, erk::Ultimate_Area_Arm_Request_Event),
                  std::vector<uint32_t>{1u});
        ASSERT_TRUE(CellBecomes(m, 0, "Area 1 (Office) armed"));
        // The title is only text; this compares a pixel of the painted window with the icon
        // expected there, so a cell that was not redrawn fails.
        EXPECT_EQ(m.grab().toImage().pixel(CellPoint(0)), IconPixel(0));
        // Zone 1 belongs to the armed area: it leaves the bypass panel.
        ClickMonitorButton(m, kBypassRow);
        const std::set<QByteArray> links = TipLinks(m);
        // zbp0 is zone 1, the zone assigned to area 1 by the mask in StartOfficePanel. Zone 2 is
        // not in that mask and keeps its link.
        EXPECT_FALSE(links.count("zbp0"));
        EXPECT_TRUE(links.count("zbp1"));
    });
}

TEST_F(MonitorOnAPanel, BypassOutputAndChime) {
    StartOfficePanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        // Counts the single-zone bypass requests for whichever zone: their offsets run from the
        // first zone's up to, but not including, the group request. A request for the wrong zone
        // is therefore counted too and spoils the expected total of 1.
        auto bypassRequests = [&] {
            int n = 0;
            for (const panelsim::SimFrame& f : panel->Received())
                n += f.structure == ek::kNo && f.offset >= ek::Bypass_Zone_Request_Event &&
                     f.offset < ek::Bypass_Group_Request_Event;
            return n;
        };
        // Zone 3: set, then remove the bypass.
        ClickMonitorButton(m, kBypassRow);
        boxes.Answer(IDYES);
        // zbp2 is zone 3, as the links count from 0; GetZoneState(2) below uses the same index.
        ASSERT_TRUE(ClickTipLink(m, "zbp2"));
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("Do You wish to set bypass mode for zone 3?"));
        // Bit 0x100 of the zone's state is the bypass flag. The wait matters for the next step:
        // the question asks to set or to remove according to the state known at that moment.
        ASSERT_TRUE(WaitFor([&] { return Link().GetZoneState(2) & 0x100; }));
        // The simulator records a frame after it has answered it.
        EXPECT_TRUE(WaitFor([&] { return bypassRequests() == 1; })) << bypassRequests();
        ClickMonitorButton(m, kBypassRow);
        boxes.Answer(IDYES);
        ASSERT_TRUE(ClickTipLink(m, "zbp2"));
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("Do You wish to remove bypass mode for zone 3?"));
        ASSERT_TRUE(WaitFor([&] { return !(Link().GetZoneState(2) & 0x100); }));
        // Output 2 on.
        ClickMonitorButton(m, kOutputsRow);
        // One link for each of 16 outputs; out1 below is output 2.
        ASSERT_EQ(TipLinks(m).size(), 16u);
        SavePicture(&m.Tip(), QStringLiteral("monitor_link_output_panel"));
        boxes.Answer(IDYES);
        ASSERT_TRUE(ClickTipLink(m, "out1"));
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("Do You wish to set output 2 state to ON?"));
        // The new cell comes after the two areas and the open zones, so it has index 3.
        ASSERT_TRUE(CellBecomes(m, 3, "Output ON"));
        // The chime goes off.
        boxes.Answer(IDYES);
        ClickMonitorButton(m, kChimeRow);
        EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Do You wish to toggle chime state?"));
        // Index 2 belonged to the open zones at the start; the chime cell is placed before them
        // and moves the later cells on by one.
        ASSERT_TRUE(CellBecomes(m, 2, "Chime is off"));
        SavePicture(&m, QStringLiteral("monitor_link_after_commands"));
    });
}

TEST_F(MonitorOnAPanel, KeyboardRingMarkAndTips) {
    StartOfficePanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        // The focus is set on the grid by hand so that the walk with Tab starts from a known
        // place.
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(m.focusWidget(), m.GetDlgItem(IDC_BYPASS_BUTTON));
        QStringList commands;
        // Must be arranged before Return is pressed: the menu takes the keys once it is open, and
        // the Escape given here closes it. The texts of its entries are gathered in commands.
        KeysInNextMenu({Qt::Key_Escape}, &commands);
        QTest::keyClick(m.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(commands.contains(QStringLiteral("Bypass group")))
            << commands.join('|').toStdString();
        // Eight more steps lead from the bypass button back to the grid, so with the first Tab the
        // ring is nine steps long.
        for (int i = 0; i < 8; ++i) QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(m.focusWidget(), m.GetDlgItem(IDC_GRID_HOLDER));
        // Going backwards from the grid reaches the log list, which shows that the ring is closed
        // in both directions.
        QTest::keyClick(m.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(m.focusWidget(), m.GetDlgItem(IDC_LOG_LIST));
        QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
        // The grid has the focus again, and Right moves the mark from cell 0 to cell 1. The tip
        // must then follow without a mouse.
        QTest::keyClick(m.focusWidget(), Qt::Key_Right);
        EXPECT_EQ(m.GetFocusedCell(), 1);
        EXPECT_TRUE(WaitFor([&] { return m.Tip().IsVisible(); }));
        // The tip's corner plus its anchor gives the screen point it points at, which has to be
        // that of the marked cell.
        EXPECT_EQ(m.Tip().pos() + m.Tip().GetAnchor(), m.mapToGlobal(CellPoint(1)));
        QTest::keyClick(m.focusWidget(), Qt::Key_Escape);
        // While a tip is shown, Escape closes the tip and leaves the monitor open.
        EXPECT_FALSE(m.Tip().IsVisible());
        EXPECT_TRUE(m.isVisible());
    });
}

// The lived-in panel's back door opens and closes: area 1's tip, shown with a click, reads as
// the area is now, where it was, and is never hidden in between.
TEST_F(MonitorOnAPanel, AShownTipFollowsTheStateItDescribes) {
    StartPanel();
    // The short interval lets the house change while the test looks on. The log tests pass an hour
    // instead, longer than their waits, so that the panel adds no events of its own.
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 1500ms);
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        CRichToolTip& tip = m.Tip();
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        ASSERT_TRUE(WaitFor([&] { return tip.isVisible(); }));
        // Taken before the state changes, and compared at the end to show that the tip has not
        // moved.
        const QPoint at = m.mapToGlobal(CellPoint(0));
        const QByteArray before = m.GetCellTitle(0);
        ASSERT_TRUE(before.startsWith("Area 1 (House)")) << before.toStdString();
        ASSERT_TRUE(tip.GetDrawer().GetMarkupText().contains(before));
        SavePicture(&tip, QStringLiteral("monitor_followed_tip_before"));
        int hides = 0;
        // Counts from here on. A tip that was hidden and quickly shown again would pass the
        // visibility check at the end, but not the count of zero.
        tiptest::EventCounter counter(&tip, QEvent::Hide, &hides);
        ASSERT_TRUE(WaitFor([&] { return m.GetCellTitle(0) != before; }, 10000));
        const QByteArray after = m.GetCellTitle(0);
        // The cell's title can change a moment before the tip's text does, so the text is waited
        // for and not read at once.
        EXPECT_TRUE(WaitFor([&] { return tip.GetDrawer().GetMarkupText().contains(after); }))
            << after.toStdString();
        SavePicture(&tip, QStringLiteral("monitor_followed_tip_after"));
        EXPECT_TRUE(tip.isVisible());
        EXPECT_EQ(hides, 0);
        EXPECT_EQ(tip.pos() + tip.GetAnchor(), at);
    });
}

TEST_F(MonitorOnAPanel, PositionIsKeptAcrossOpenings) {
    StartOfficePanel();
    ConnectAsAdministrator();
    // The monitor is as wide as the test screen: across, only its left edge keeps it on it.
    InMonitor([&](CMonitorDlg& m) { MoveAsTheUser(&m, QPoint(5, 300), QPoint(0, 60)); });
    // A second opening of the monitor must start where the first one was left.
    InMonitor([&](CMonitorDlg& m) { EXPECT_EQ(m.pos(), QPoint(0, 60)); });
}

// Adds nothing to the base fixture; it gives the log tests a suite name of their own.
class MonitorLog : public MonitorLinkTest {};

TEST_F(MonitorLog, ALivedInLogWithALiveEventMidDump) {
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    ConnectAsAdministrator();
    // The false at the end lets the body start while the log is still being fetched, so it can
    // watch the wait dialog itself.
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            // A live event while the dump streams in.
            ASSERT_TRUE(WaitFor([&] { return m.GetLogLineCount() > 0; }, 10000));
            // The record reads time, event code, area, zone: an alarm in area 1, zone 2. One
            // received line is enough to know that the dump has begun.
            commands->SendLiveEvent({2000000000u, 1130, 1, 2});
            // 320 records of the lived-in log and the one live event.
            ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 321; }, 20000));
            EXPECT_EQ(g_pMonitorWaitDlg, nullptr);
            // The live event first, then the records newest first.
            EXPECT_TRUE(m.GetLogLine(0).contains(QStringLiteral("Hall PIR")) &&
                        m.GetLogLine(0).contains(QStringLiteral("Alarm")))
                << m.GetLogLine(0).toStdString();
            // The lived-in panel keeps the factory's day-first dates.
            QDateTime previous;
            for (int i = 1; i < 321; ++i) {
                // The time takes the first 20 characters: 10 for the date, 2 spaces and 8 for the
                // time of day.
                const QDateTime t = QDateTime::fromString(m.GetLogLine(i).left(20),
                                                          QStringLiteral("dd.MM.yyyy  hh:mm:ss"));
                ASSERT_TRUE(t.isValid()) << m.GetLogLine(i).toStdString();
                if (previous.isValid()) {
                    // Strictly earlier: two lines with the same time fail as well, so a record
                    // listed twice is noticed.
                    ASSERT_LT(t, previous) << i;
                }
                previous = t;
            }
            SavePicture(&m, QStringLiteral("monitor_link_log"));
            // Alarms only, then everything again.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(60, 60),
                                   m.LogList().viewport()->mapToGlobal(QPoint(60, 60)));
            QCoreApplication::sendEvent(m.LogList().viewport(), &menu);
            ASSERT_TRUE(ClickTipLink(m, "flt0"));
            // Without this check an empty list would let the loop below pass without looking at a
            // single line.
            ASSERT_GT(m.LogList().GetCount(), 0);
            for (int i = 0; i < m.LogList().GetCount(); ++i) {
                // A row of the filtered list is not the line's index in the log; the row's item
                // data leads to the line. The low byte of the category is 1 for an alarm.
                EXPECT_EQ(m.GetLogLines().Line(m.LogList().GetItemData(i))->category & 0xFF, 1);
            }
            QCoreApplication::sendEvent(m.LogList().viewport(), &menu);
            ASSERT_TRUE(ClickTipLink(m, "flt6"));
            // The filter only hides lines: all 321 are back, and nothing has to be fetched from
            // the panel again.
            EXPECT_EQ(m.LogList().GetCount(), 321);
        },
        false);
}

TEST_F(MonitorLog, ALiveEventBeforeTheMonitorOpensIsTheLogsFirstLine) {
    StartPanel();
    // Stored oldest first, as the index arithmetic at the end of the test relies on.
    std::vector<panelsim::SimLogRecord> log = {{1700000000u, 1130, 1, 3},
                                               {1700000600u, 1302, 0, 0}};
    commands->SetEventLog(log, 1);
    ConnectAsAdministrator();
    // The panel logs an alarm of zone 5 and reports it live, then the zone's open bit.
    const uint32_t before = uint32_t(std::time(nullptr));
    commands->LogEvent(1130, 1, 5);
    SetPanelStateBits(bb::Display_Open_Zone, 0x10, true);
    // The open bit is sent after the live event. Once it has arrived (index 4 is zone 5), the
    // event has been received too, with the monitor still closed.
    ASSERT_TRUE(WaitFor([] { return Link().GetZoneState(4) & 0x1; }, 5000));
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            // The first line of the log closes the wait, well before its time-out.
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg == nullptr; }, 10000));
            // Two older records and the new alarm. The alarm reaches the program twice, live and
            // in the dump, and must be counted once.
            ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 3; }, 10000));
            m.repaint();
            SavePicture(&m, QStringLiteral("monitor_link_live_event_first"));
            const LOG_LINE* first = m.GetLogLines().Line(m.LogList().GetItemData(0));
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(first->text.contains(QStringLiteral("Zone 5")))
                << first->text.toStdString();
            // This panel writes the month first, unlike the lived-in one, so the format differs
            // from that of the test above.
            EXPECT_GE(QDateTime::fromString(first->time, QStringLiteral("MM.dd.yyyy  hh:mm:ss")),
                      QDateTime::fromSecsSinceEpoch(before));
            // The older records follow, newest first; the live event is not shown twice.
            for (int i = 1; i < 3; ++i) {
                const LOG_LINE* line = m.GetLogLines().Line(m.LogList().GetItemData(i));
                ASSERT_NE(line, nullptr);
                // The list runs opposite to the vector: row 1 is log[1], the later record, and row
                // 2 is log[0].
                EXPECT_EQ(QDateTime::fromString(line->time, QStringLiteral("MM.dd.yyyy  hh:mm:ss")),
                          QDateTime::fromSecsSinceEpoch(log[size_t(2 - i)].time))
                    << i;
            }
            // Checks the stored lines as well as the rows: a duplicate that was merely not shown
            // would be found here.
            EXPECT_EQ(m.GetLogLineCount(), 3);
        },
        false);
}

TEST_F(MonitorLog, SaveWritesTheShownLinesAnUnwritablePathIsReported) {
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    ConnectAsAdministrator();
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("memory.txt"));
    // The folder "missing" is not created, so creating a file in it fails.
    const QString bad = folder.filePath(QStringLiteral("missing/memory.txt"));
    InMonitor([&](CMonitorDlg& m) {
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 320; }, 20000));
        for (const QString& path : {good, bad}) {
            SetFileDialogHook([&](const FileDialogRequest&) { return path; });
            ChooseSaveMemoryLog(m);
        }
        // The hook refers to the loop's path, which no longer exists after the loop, so it is
        // taken out before anything else could call it.
        SetFileDialogHook({});
        QByteArray expected;
        for (int i = 0; i < m.LogList().GetCount(); ++i) {
            const LOG_LINE* line = m.GetLogLines().Line(m.LogList().GetItemData(i));
            // One line of the file: time, " : ", text, and a carriage return with line feed.
            expected += (line->time + QStringLiteral(" : ") + line->text).toLatin1() + "\r\n";
        }
        QFile saved(good);
        // Opened without text mode, so the line ends are compared byte for byte.
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), expected);
    });
    // A single box for two saves: the good path was written silently and only the bad one was
    // reported.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Cannot create file\n" + bad + "!\r\nNo such file or directory\r\n");
}

TEST_F(MonitorLog, AnEmptyLogEndsTheWaitAtTheTimeOut) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            SavePicture(g_pMonitorWaitDlg, QStringLiteral("monitor_link_log_wait"));
            // No record ever arrives to close the wait, so only its own time-out can end it; the
            // 10 seconds are the test's upper limit for that.
            EXPECT_TRUE(WaitFor([] { return g_pMonitorWaitDlg == nullptr; }, 10000));
            EXPECT_EQ(m.GetLogLineCount(), 0);
        },
        false);
}

TEST_F(MonitorLog, HebrewInterfaceAndZoneNameRunRightToLeft) {
    // The language is chosen before the panel starts and the monitor opens, so that their texts
    // are Hebrew from the beginning.
    UseInterfaceLanguage(2);
    StartPanel();
    // Offset 2 * 16 is zone 3, the zone of the log record below. The panel holds one byte per
    // letter.
    SetPanelName(cf::zone_name + 2 * 16, "\xE3\xEC\xFA");  // "door" in code page 1255
    commands->SetEventLog({{1710000000u, 1130, 1, 3}}, 0);
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 1; }, 10000));
        const QString text = m.GetLogLines().Line(m.LogList().GetItemData(0))->text;
        // The same three letters in UTF-8, in the same order: the text is stored in reading order,
        // and only drawing turns it round.
        EXPECT_TRUE(text.contains(QString::fromUtf8("\xD7\x93\xD7\x9C\xD7\xAA")))
            << text.toStdString();
        m.LogList().viewport()->repaint();
        SavePicture(&m, QStringLiteral("monitor_link_log_hebrew"));
        // The text ends at the right of its column.
        const CRect row = m.LogList().GetItemRect(0);
        const QImage shown = m.LogList().viewport()->grab().toImage();
        // Searches the last 60 pixels of the row for dark ones, each pixel row from the right edge
        // inwards and no further than the best found so far. With a right edge at 400 it looks at
        // 399 down to 341 and wants ink beyond 385. Without any ink the value stays -1 and the
        // check fails.
        int rightmost = -1;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = row.right - 1; x > row.right - 60 && x > rightmost; --x)
                if (qGray(shown.pixel(x, y)) < 100)
                    rightmost = x;
        EXPECT_GT(rightmost, row.right - 15);
    });
}

// The Hebrew interface with the panel's English texts: a line of Latin names is drawn as
// written, its names' brackets as in English; a line with a Hebrew name is drawn reversed as a
// whole, as before. The saved file holds every line in its logical order, brackets as written.
TEST_F(MonitorLog, HebrewLinesShowTheirNamesBracketsTheWayTheyAreDrawn) {
    UseInterfaceLanguage(2);
    StartPanel();
    SetPanelName(cf::area_name, "House");
    // Offset 4 * 16 is zone 5; the offsets of 2 * 16 below are zone 3 and user 3.
    SetPanelName(cf::zone_name + 4 * 16, "Back door");
    SetPanelName(cf::zone_name + 2 * 16, "\xE3\xEC\xFA");  // "door" in code page 1255
    SetPanelName(cf::user_name + 2 * 16, "Lior");
    commands->SetEventLog({{1710000000u, 1130, 1, 3},   // zone 3 with its Hebrew name
                           {1710000600u, 1401, 1, 3},   // area 1 disarmed by user 3
                           {1710001200u, 1130, 1, 5}},  // zone 5 in area 1
                          0);
    ConnectAsAdministrator();
    const QString door = QString::fromUtf8("\xD7\x93\xD7\x9C\xD7\xAA");
    const QString doorReversed = QString::fromUtf8("\xD7\xAA\xD7\x9C\xD7\x93");
    // Three forms of the same log line. They differ in the direction of the brackets and, with a
    // Hebrew name, in the order on the screen.
    struct Line {
        QString text;  // as GetMemoryLog gives it
        QString read;  // on the screen, left to right
        QString file;  // in the saved file
    };
    // The first two lines have only their brackets turned. In the third, the words run from right
    // to left and the Hebrew letters are reversed, while "House", "Area" and the digits keep their
    // own direction; the brackets stand as delivered, so ")House(" comes first. In the file that
    // line is in logical order with "(House)" at its end.
    const Line lines[] = {
        {QStringLiteral("Zone 5 )Back door( Alarm in Area 1 )House("),
         QStringLiteral("Zone 5 (Back door) Alarm in Area 1 (House)"),
         QStringLiteral("Zone 5 (Back door) Alarm in Area 1 (House)")},
        {QStringLiteral("Area 1 )House( Disarmed by User 3 )Lior("),
         QStringLiteral("Area 1 (House) Disarmed by User 3 (Lior)"),
         QStringLiteral("Area 1 (House) Disarmed by User 3 (Lior)")},
        {QStringLiteral("Zone 3 )") + door + QStringLiteral("( Alarm in Area 1 )House("),
         QStringLiteral(")House( 1 Area in Alarm (") + doorReversed + QStringLiteral(") 3 Zone"),
         QStringLiteral("Zone 3 (") + door + QStringLiteral(") Alarm in Area 1 (House)")},
    };
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("memory.txt"));
    InMonitor([&](CMonitorDlg& m) {
        ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 3; }, 10000));
        m.LogList().viewport()->repaint();
        SavePicture(&m, QStringLiteral("monitor_link_log_hebrew_brackets"));
        // The texts are recorded for the whole monitor, in its coordinates. That is why the row's
        // rectangle is mapped from the list to the monitor below.
        const std::vector<DrawnText> drawn = RecordDrawnTexts(&m);
        QWidget* list = m.LogList().viewport();
        QByteArray file;
        for (int i = 0; i < 3; ++i) {
            const LOG_LINE* line = m.GetLogLines().Line(m.LogList().GetItemData(i));
            ASSERT_NE(line, nullptr);
            // What the library delivers is left as it is.
            const Line* expected = nullptr;
            for (const Line& l : lines)
                if (l.text == line->text)
                    expected = &l;
            ASSERT_NE(expected, nullptr) << line->text.toStdString();
            const CRect row = m.LogList().GetItemRect(i);
            // Leaves out the time column, so that only the event's text is read back.
            const int left = row.left + m.LogList().GetTimeWidth() + 30;
            const QRect column(list->mapTo(&m, QPoint(left, row.top)),
                               QSize(row.right - left, row.Height()));
            EXPECT_EQ(ReadLeftToRight(drawn, column).toStdString(), expected->read.toStdString());
            // Built in the order of the rows and encoded in code page 1255, the way the file is
            // expected on disk.
            file +=
                EncodeCodePage(line->time + QStringLiteral(" : ") + expected->file, 1255) + "\r\n";
        }
        SetFileDialogHook([&](const FileDialogRequest&) { return saved; });
        ChooseSaveMemoryLog(m);
        SetFileDialogHook({});
        EXPECT_EQ(FileBytes(saved).toStdString(), file.toStdString());
    });
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
}

class MonitorPictures : public MonitorLinkTest {
protected:
    // Connects as its last step, so the camera and its name are in place before the library
    // reaches the panel. The 2 is the index of zone 3, here as in the name's offset.
    void StartCameraPanel() {
        StartPanel();
        jpeg = panelsim::SmallJpeg(3000);
        pictures->SetCamera(2, jpeg, 700);
        SetPanelName(cf::zone_name + 2 * 16, "Gate cam");
        ConnectAsAdministrator();
    }
    // Opens the camera panel, where zone 3 must be the only camera, and clicks its link. A handler
    // for a window that the request brings up has to be registered with WhenShown before this
    // call, since the window may appear before it returns.
    void Request(CMonitorDlg& m) {
        ClickMonitorButton(m, kCameraRow);
        const std::set<QByteArray> links = TipLinks(m);
        EXPECT_EQ(links, std::set<QByteArray>{"zgp2"});
        SavePicture(&m.Tip(), QStringLiteral("monitor_link_camera_panel"));
        // A failed ASSERT leaves only this function and not the test that called it, so the tests
        // check the outcome themselves.
        ASSERT_TRUE(ClickTipLink(m, "zgp2"));
    }
    // Kept to compare the viewer's pixels and the saved file with what the camera sent.
    std::vector<uint8_t> jpeg;
};

TEST_F(MonitorPictures, TheCamerasPictureInTheViewerAndSavedOverAFile) {
    StartCameraPanel();
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Zone3.Pict1.jpg"));
    {
        // The old file is made much longer than the picture: a save that wrote over it without
        // cutting it off would leave a tail behind. The inner block closes it before the viewer
        // writes there.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(50000, 'o'));
    }
    QString proposed;
    // Notes the name the viewer suggests and answers with the existing file.
    SetFileDialogHook([&](const FileDialogRequest& r) {
        proposed = r.proposedName;
        return target;
    });
    bool viewed = false;
    InMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      auto* v = static_cast<CShowPicruresDlg*>(w);
                      viewed = true;
                      EXPECT_EQ(v->windowTitle(),
                                QStringLiteral("Pictures from Camera PIR (Gate cam)"));
                      // With a single picture there is nothing to count, so the counter stays
                      // hidden.
                      EXPECT_FALSE(v->GetDlgItem(IDC_PICTURE_COUNTER)->isVisible());
                      const QImage sent = QImage::fromData(jpeg.data(), int(jpeg.size()));
                      const QImage shown = v->grab().toImage();
                      const CRect r = v->GetPictureRect();
                      for (int y = 0; y < sent.height(); ++y) {
                          for (int x = 0; x < sent.width(); ++x) {
                              // Pixel against pixel from the picture's corner: scaling, a shift or
                              // a cut edge would fail.
                              ASSERT_EQ(shown.pixel(r.left + x, r.top + y), sent.pixel(x, y));
                          }
                      }
                      SavePicture(v, QStringLiteral("monitor_link_viewer"));
                      const CRect save = v->GetButtonRect(0);
                      QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(save.left + 9, save.top + 9));
                      // The hook fills in the name, so a name that is no longer empty shows that
                      // the save dialog was asked for; only then is the viewer closed.
                      EXPECT_TRUE(WaitFor([&] { return !proposed.isEmpty(); }));
                      v->EndDialog(IDCANCEL);
                  });
        Request(m);
        // Without this check the test could pass although the viewer had not appeared and its
        // checks had not run.
        EXPECT_TRUE(WaitFor([&] { return viewed; }, 20000));
    });
    SetFileDialogHook({});
    EXPECT_EQ(proposed, QStringLiteral("Zone3.Pict1.jpg"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())));
}

// The lived-in panel's camera takes its picture when it is asked for: of the size the viewer
// shows (640 x 480, the program started without its small-picture switch), a scene rather than
// one colour, shown whole.
TEST_F(MonitorPictures, TheLivedInCamerasShotFillsTheViewer) {
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    ConnectAsAdministrator();
    bool viewed = false;
    // A lambda of its own, so that a failed ASSERT leaves only the check and the handler below
    // still ends the dialog.
    auto check = [](CShowPicruresDlg& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Pictures from Camera PIR (Yard camera)"));
        SavePicture(&v, QStringLiteral("monitor_link_viewer_lived_in"));
        // The member is used as a file path here: the picture is loaded from the viewer's file,
        // because the camera makes its shot on request and the test has no copy to compare with.
        const QImage sent(v.m_strFileFormat);
        const CRect r = v.GetPictureRect();
        ASSERT_EQ(sent.size(), QSize(640, 480));
        EXPECT_EQ(QSize(r.Width(), r.Height()), sent.size());
        std::set<QRgb> colours;
        const QImage shown = v.grab().toImage();
        for (int y = 0; y < sent.height(); ++y) {
            for (int x = 0; x < sent.width(); ++x) {
                ASSERT_EQ(shown.pixel(r.left + x, r.top + y), sent.pixel(x, y));
                colours.insert(sent.pixel(x, y));
            }
        }
        // A plain area has very few colours; more than 500 different ones mean that a real scene
        // was drawn.
        EXPECT_GT(colours.size(), 500u);
    };
    InMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      auto* v = static_cast<CShowPicruresDlg*>(w);
                      viewed = true;
                      check(*v);
                      v->EndDialog(IDCANCEL);
                  });
        ClickMonitorButton(m, kCameraRow);
        // zgp6 is zone 7, the only camera of the lived-in panel.
        EXPECT_EQ(TipLinks(m), std::set<QByteArray>{"zgp6"});
        ASSERT_TRUE(ClickTipLink(m, "zgp6"));
        EXPECT_TRUE(WaitFor([&] { return viewed; }, 20000));
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPictures, BusyAndDamagedCameras) {
    StartCameraPanel();
    InMonitor([&](CMonitorDlg& m) {
        pictures->SetAnswer(2, panelsim::CameraAnswer::kBusy);
        Request(m);
        // Read directly after Request, so the refusal has been reported by the time the click
        // returns.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  QStringLiteral("Camera PIR is busy now! Please try again later..."));
        pictures->SetAnswer(2, panelsim::CameraAnswer::kDamaged);
        Request(m);
        // The boxes add up over the test: the first is the busy one, the second belongs to the
        // damaged picture.
        ASSERT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("Received picture have incorrect CRC!"));
        // Both requests ended by the camera's own answer, so there was nothing left to cancel.
        EXPECT_EQ(pictures->CancelsReceived(), 0u);
    });
}

TEST_F(MonitorPictures, CancelAfterFiveSecondsReachesThePanel) {
    StartCameraPanel();
    // The camera stops after its first step, so the picture stays incomplete and the wait lasts
    // until the user ends it.
    pictures->HoldAfter(1);
    InMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CWaitDlg>(); },
                  [](QWidget* w) {
                      auto* box = static_cast<CWaitDlg*>(w);
                      EXPECT_TRUE(box->m_bCancel);
                      SavePicture(box, QStringLiteral("monitor_link_picture_wait"));
                      QWidget* cancel = box->GetDlgItem(IDCANCEL);
                      // The button exists from the start but is disabled at first; the wait below
                      // allows up to 8 seconds for it to become usable.
                      EXPECT_FALSE(cancel->isEnabled());
                      ASSERT_TRUE(WaitFor([&] { return cancel->isEnabled(); }, 8000));
                      QTest::mouseClick(cancel, Qt::LeftButton);
                  });
        Request(m);
        EXPECT_EQ(g_pMonitorWaitDlg, nullptr);
        // The cancel has to travel to the simulator, so it is waited for; exactly one is expected.
        EXPECT_TRUE(WaitFor([&] { return pictures->CancelsReceived() == 1u; }));
        // A cancel by the user is no error and brings no message.
        EXPECT_TRUE(boxes.Boxes().empty());
    });
}

TEST_F(MonitorPictures, ClosingTheMonitorMidWaitCancelsFirst) {
    StartCameraPanel();
    pictures->HoldAfter(1);
    InMonitor([&](CMonitorDlg& m) {
        // The key goes to the monitor itself and not to the wait box, so the monitor is closed
        // while the request is still running.
        WhenShown([] { return FindShown<CWaitDlg>(); },
                  [&](QWidget*) { QTest::keyClick(&m, Qt::Key_Escape); });
        Request(m);
        // Checked inside the body, where the dialog object still exists.
        EXPECT_TRUE(m.IsEnded());
    });
    // The monitor is gone by now; the cancel must reach the panel all the same.
    EXPECT_TRUE(WaitFor([&] { return pictures->CancelsReceived() == 1u; }));
}

TEST_F(MonitorPictures, SmallPictureSwitch) {
    // A global of the program, so it is set before the viewer is made and put back at the end;
    // otherwise later tests in the same run would get small pictures.
    g_bSmallPictures = true;
    StartCameraPanel();
    bool viewed = false;
    InMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      auto* v = static_cast<CShowPicruresDlg*>(w);
                      viewed = true;
                      // Half of the usual 640 by 480 in each direction.
                      EXPECT_EQ(v->GetPictureRect().Width(), 320);
                      EXPECT_EQ(v->GetPictureRect().Height(), 240);
                      v->EndDialog(IDCANCEL);
                  });
        Request(m);
        EXPECT_TRUE(WaitFor([&] { return viewed; }, 20000));
    });
    g_bSmallPictures = false;
}

class MonitorPanelCommands : public MonitorLinkTest {};

TEST_F(MonitorPanelCommands, PanelInformation) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        ClickMonitorButton(m, 4);
        // The information comes from the panel, so the box appears some time after the click.
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 10000));
    });
    const QString text = boxes.Boxes()[0].text;
    // Only parts of the text are compared: serial number, version, radio frequency and baud rate.
    for (const char* part :
         {"Serial # : 123456789", "5.2 build 23", "868.30 MHz", "RF Module baud rate : 38400"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

TEST_F(MonitorPanelCommands, RestartDisconnectsAndClosesTheMonitor) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        // Answers the question in the first box; the second box only informs.
        boxes.Answer(IDYES);
        ClickMonitorButton(m, 6);
        EXPECT_TRUE(WaitFor([&] { return !m.isVisible(); }, 10000));
    });
    // Closing the monitor is not enough: the main window must also know that the connection is
    // gone.
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    EXPECT_TRUE(
        panel->WaitForFrame([](const panelsim::SimFrame& f) { return f.structure == 57; }, 2s));
    // At least two, so that a further message about the lost connection does not fail the test;
    // the order of the first two is fixed.
    ASSERT_GE(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Do you really wish to restart the connected control panel?"));
    EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("Sent command to the panel for restart\n"
                                                    "Now the control panel will disconnected..."));
}

TEST_F(MonitorPanelCommands, AHangUpWithACellTipShownClosesTheMonitor) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        // The tip has to be on screen before the line drops, since closing the monitor with an
        // open tip is the case tested here.
        ASSERT_TRUE(WaitFor([&] { return m.Tip().IsVisible(); }));
        panel->Hangup();
        EXPECT_TRUE(WaitFor([&] { return !m.isVisible(); }, 10000));
    });
    EXPECT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
}

}  // namespace
}  // namespace monitorlink
