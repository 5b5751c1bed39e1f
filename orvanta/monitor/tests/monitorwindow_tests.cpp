// The monitor window over the fake link, used as a user uses it: its grid, its position, its
// keyboard ring, its log and its closing.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <iterator>

#include "orvanta/monitor/stategrid.h"
#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/utilitydialogs.h"

namespace {

using namespace monitortest;

class MonitorWindow : public MonitorWindowTest {};

TEST_F(MonitorWindow, GridCellsShowTheStatesInOrder) {
    // Four areas but only two area cells: 0x200 alone gives no cell. The two open zones share one
    // cell, which makes three in all.
    Fake().areas = {0x70, 0x70, 0x200, 0x200};
    Fake().zones[0] = Fake().zones[4] = 0x1;
    SetAreaName(0, "Office");
    RunMonitor([&](CMonitorDlg& m) {
        m.repaint();
        SavePicture(&m, QStringLiteral("monitor_grid"));
        // A failed ASSERT leaves only this lambda, and the checks below rely on the three cells
        // being there.
        ASSERT_EQ(m.GetCellCount(), 3);
        EXPECT_EQ(m.GetCellTitle(0), "Area 1 (Office) is ready to arm");
        EXPECT_EQ(m.GetCellTitle(1), "Area 2 is ready to arm");
        EXPECT_EQ(m.GetCellTitle(2), "Zone open");
        const QImage shown = m.grab().toImage();
        // CellPoint lies 20 pixels right of and below the cell's corner, so it matches pixel (20,
        // 20) of the icon's strip cell. The same state has an icon for each area: 8 for area 1, 9
        // for area 2.
        EXPECT_EQ(shown.pixel(CellPoint(0)), IconPixel(8, 20, 20));
        EXPECT_EQ(shown.pixel(CellPoint(1)), IconPixel(9, 20, 20));
        EXPECT_EQ(shown.pixel(CellPoint(2)), IconPixel(46, 20, 20));
        // The tip of the zone cell lists zones 1 and 5; empty cells have no tip.
        const QByteArray tip = m.GetToolText(10);
        // Tool ids run 8 above the cell numbers: 10 is cell 2, and 11 is cell 3, the first empty
        // one.
        EXPECT_TRUE(tip.contains("<br>Zone 1</center>")) << tip.toStdString();
        EXPECT_TRUE(tip.contains("<br>Zone 5</center>"));
        EXPECT_TRUE(m.GetToolText(11).isEmpty());
    });
}

// Every kind at once, one row per cell in drawing order: the icon, the title and its colour.
TEST_F(MonitorWindow, EveryKindInItsCellWithItsIconAndTitle) {
    // The colour is that of the title inside the tip; the cell itself shows only the icon.
    struct Kind {
        int icon;
        const char* title;
        bool red;
    };
    // The position in this table is the expected cell number, so a row moved here fails even when
    // its icon and title are right.
    const Kind kinds[] = {
        // Areas 1 to 4: in alarm, stay armed, ready to arm, not ready.
        {16, "Alarm in area 1", true},
        {5, "Area 2 stay armed", false},
        {10, "Area 3 is ready to arm", false},
        {56, "Area 4 not ready", false},
        // The general alarms.
        {22, "Fire alarm!", true},
        {20, "Medical alarm!", true},
        {21, "Panic alarm!", true},
        {60, "Duress Alarm", false},
        {57, "Panel Tamper", false},
        {23, "Code Attempts Alarm", false},
        {25, "Main power fail", false},
        {24, "Low battery", false},
        {26, "Fuse fail", false},
        {28, "Phone line fail", false},
        {29, "Ethernet fail", false},
        {30, "GSM fail", false},
        {31, "GPRS fail", false},
        {33, "CAN bus fail", false},
        {27, "Communication jamming", false},
        {58, "System date not set", false},
        {41, "Chime is off", false},
        // Zones.
        {47, "Open zone alarm", true},
        {48, "Zone tamper", true},
        {49, "Zone sensors watch", true},
        {52, "Zone 24H alarm", true},
        {50, "Zone missing", true},
        {51, "Radio zones low bat", true},
        {45, "Zone verified alarm", true},
        {46, "Zone open", true},
        // Outputs.
        {38, "Monitor output fail", false},
        {37, "Output tamper", false},
        {39, "Output low battery", false},
        {40, "Output ON", false},
        // Keypads.
        {35, "Keypad missing", false},
        {34, "Keypad tamper", false},
        {36, "Keypad battery low", false},
        // Users, extenders and the RF module.
        {59, "Pendant battery low", false},
        {43, "Extender missing", false},
        {42, "Extender tamper", false},
        {61, "Module fail", false},
    };
    // The rows are 4 + 17 + 8 + 4 + 3 + 4 = 40. A kind added to the grid without a row here stops
    // the build instead of going untested.
    static_assert(std::size(kinds) == kMaxStateIcons);
    // One state bit for each area, in the order of the first four rows. Elsewhere 0x70 holds both
    // 0x10 and 0x40 and still reads as ready to arm, so 0x40 has to stand alone to give "not
    // ready".
    Fake().areas = {0x80, 0x8, 0x10, 0x40};
    // One element shows every kind of its group: the order is the kinds' own.
    Fake().SetEveryCondition();
    // Left in its loaded format, unlike in IconPixel, so that any transparency in it blends with
    // the background when it is drawn below.
    const QImage strip = LoadResourceImage(127);
    RunMonitor([&](CMonitorDlg& m) {
        m.repaint();
        SavePicture(&m, QStringLiteral("monitor_grid_every_kind"));
        ASSERT_EQ(m.GetCellCount(), kMaxStateIcons);
        const QImage shown = m.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The first cell left empty shows the grid's background.
        const CRect empty = GetCellRect(kMaxStateIcons);
        // This needs at least one cell more in the grid than there are kinds. The copy keeps the
        // RGB32 format of the grab, so the pixels compared later are of one format.
        const QImage background = shown.copy(empty.ToQRect());
        for (int n = 0; n < kMaxStateIcons; ++n) {
            const Kind& k = kinds[n];
            SCOPED_TRACE(k.title);
            EXPECT_EQ(m.GetCellTitle(n), k.title);
            // For cell 0 this gives "<center><font color=red size=14pt style=b>Alarm in area
            // 1</font></center><br>". Only the start is compared, as what follows differs from
            // kind to kind.
            const QByteArray head = QByteArray("<center><font color=") +
                                    (k.red ? "red" : "#9900FF") + " size=14pt style=b>" + k.title +
                                    "</font></center><br>";
            EXPECT_TRUE(m.GetToolText(UINT(n + 8)).startsWith(head))
                << m.GetToolText(UINT(n + 8)).toStdString();
            // The cell holds the icon's strip cell drawn over the background.
            QImage expected = background;
            QPainter p(&expected);
            int sx = 0, sy = 0;
            GetStateIconPosition(k.icon, &sx, &sy);
            p.drawImage(QPoint(0, 0), strip, QRect(sx, sy, kGridCellSize, kGridCellSize));
            p.end();
            const QImage cell = shown.copy(GetCellRect(n).ToQRect());
            // Differences are counted so that a wrong icon gives one failure for its cell and not
            // one for each pixel.
            int differing = 0;
            // The outermost ring of pixels is left out, so whatever is drawn along a cell's edge
            // does not count.
            for (int y = 1; y < kGridCellSize - 1; ++y)
                for (int x = 1; x < kGridCellSize - 1; ++x)
                    differing += cell.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
        // The remaining cells, up to the end of the grid, must have no tip text, so nothing spills
        // past the last kind.
        for (int n = kMaxStateIcons; n < kGridCellCount; ++n)
            EXPECT_TRUE(m.GetToolText(UINT(n + 8)).isEmpty()) << n;
    });
}

TEST_F(MonitorWindow, ACellClickShowsItsTipAndAStateChangeRedraws) {
    Fake().areas[0] = 0x70;
    RunMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        EXPECT_TRUE(m.Tip().IsVisible());
        // TipLinks waits for the tip to be drawn, which also lets it reach its place before
        // TipPoint is read.
        EXPECT_TRUE(TipLinks(m).count("arm0"));
        EXPECT_EQ(TipPoint(m), m.mapToGlobal(CellPoint(0)));
        EXPECT_EQ(m.GetFocusedCell(), 0);
        EXPECT_EQ(m.focusWidget(), m.GetDlgItem(IDC_GRID_HOLDER));
        // A click beyond the cells changes nothing.
        m.Tip().HideTip();
        // The earlier tip was hidden first, so a tip visible after this click could only have come
        // from it.
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(5));
        EXPECT_FALSE(m.Tip().IsVisible());
        Fake().areas[0] = 0x4;
        // The new state is in the fake before the refresh, which has to carry it to both the title
        // and the icon.
        m.RefreshStates();
        EXPECT_EQ(m.GetCellTitle(0), "Area 1 armed");
        EXPECT_EQ(m.grab().toImage().pixel(CellPoint(0)), IconPixel(0, 20, 20));
    });
}

TEST_F(MonitorWindow, StoredPositionsAndCentring) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only -1 in both values means that no place is stored; -1 in X alone is a real place, one
    // pixel off the left edge. A place outside the screens is dropped for the centre, while one
    // that is merely too low is moved up.
    struct Case {
        const char* name;
        int x, y;
        bool centred;
    } cases[] = {{"none", -1, -1, true},
                 {"x_off_by_one", -1, 100, false},
                 {"placed", 40, 30, false},
                 {"past_the_bottom", 0, 300, false},
                 {"beyond_the_screens", 50000, 40000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values must be in the profile before the window opens, since they decide where it
        // opens.
        WriteProfileInt(kProfileSection, QStringLiteral("Monitor Position X"), c.x);
        WriteProfileInt(kProfileSection, QStringLiteral("Monitor Position Y"), c.y);
        RunMonitor([&](CMonitorDlg& m) {
            EXPECT_EQ(m.size(), QSize(800, 600));
            if (c.centred) {
                // QRect::center() rounds down, which the added point makes up for: on a screen 800
                // wide from 0 the centre is 399, and 399 - 400 + 1 = 0, the left edge.
                EXPECT_EQ(m.pos(), screen.center() - QPoint(400, 300) + QPoint(1, 1));
                return;
            }
            // The window's frame is wider than the 800-pixel test screen, which then puts it
            // at its left edge; down, the stored place holds while the window fits.
            const QRect frame = m.frameGeometry();
            EXPECT_EQ(frame.left(), screen.left());
            // QRect::bottom() is the last row inside the screen, so 1 is added to get its edge.
            // With a screen 900 high from 0 and a frame of 630, say, a stored 300 becomes min(300,
            // 270) = 270, and a stored 30 stays.
            EXPECT_EQ(frame.top(), std::min(c.y, screen.bottom() + 1 - frame.height()));
        });
    }
}

TEST_F(MonitorWindow, APositionIsKeptForTheNextOpening) {
    RunMonitor([&](CMonitorDlg& m) {
        // The place of a window as wide as the test screen is only ever its left edge.
        MoveAsTheUser(&m, CellPoint(5), QPoint(0, 45));
        // The check runs while the monitor is still open, so the place must be stored by the move
        // and not first at closing. The default of -1 keeps a missing value from passing.
        EXPECT_TRUE(WaitFor([] {
            return GetProfileInt(kProfileSection, QStringLiteral("Monitor Position Y"), -1) == 45;
        }));
    });
    RunMonitor([&](CMonitorDlg& m) { EXPECT_EQ(m.pos(), QPoint(0, 45)); });
}

TEST_F(MonitorWindow, EscHidesATipFirstTheDisconnectClosesAtOnce) {
    Fake().areas[0] = 0x70;
    // RunMonitor returns the dialog's result, so the second Esc must end the monitor with
    // IDCANCEL, after the first has been used up by the tip.
    EXPECT_EQ(RunMonitor([&](CMonitorDlg& m) {
                  QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
                  ASSERT_TRUE(m.Tip().IsVisible());
                  QTest::keyClick(m.focusWidget(), Qt::Key_Escape);
                  EXPECT_FALSE(m.Tip().IsVisible());
                  EXPECT_FALSE(m.IsEnded());
                  QTest::keyClick(m.focusWidget(), Qt::Key_Escape);
                  EXPECT_TRUE(m.IsEnded());
              }),
              IDCANCEL);
    // The same open tip as before, but the command must hide it and end the monitor in a single
    // step, where the key needs two.
    RunMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        ASSERT_TRUE(m.Tip().IsVisible());
        SendCommand(&m, IDCANCEL);  // the main window's disconnect
        EXPECT_TRUE(m.IsEnded());
        EXPECT_FALSE(m.Tip().IsVisible());
    });
}

TEST_F(MonitorWindow, TabRingBothWaysAndEnterOnAButtonHolder) {
    Fake().areas = {0x70, 0x4, 0x200, 0x200};
    RunMonitor([&](CMonitorDlg& m) {
        // The ring in Tab order, starting at the grid, which gets the focus first.
        const int ring[] = {IDC_GRID_HOLDER,         IDC_BYPASS_BUTTON,   IDC_OUTPUTS_BUTTON,
                            IDC_CHIME_BUTTON,        IDC_PICTURES_BUTTON, IDC_PANEL_INFO_BUTTON,
                            IDC_RESET_ALARMS_BUTTON, IDC_RESTART_BUTTON,  IDC_LOG_LIST};
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        // The ninth Tab wraps: 9 % 9 = 0, back to the grid.
        for (int i = 1; i <= 9; ++i) {
            QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(m.focusWidget(), m.GetDlgItem(ring[i % 9])) << "forward " << i;
        }
        // From the grid, Shift+Tab goes first to the log list, ring[8]. The last step, to ring[0],
        // leaves the focus on the grid, so the single Tab that follows lands on the bypass button.
        for (int i = 8; i >= 0; --i) {
            QTest::keyClick(m.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(m.focusWidget(), m.GetDlgItem(ring[i])) << "backward " << i;
        }
        // On a button the panel shows at the button, which turns hot.
        QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(m.GetButtonState(0), 2);
        EXPECT_TRUE(TipLinks(m).count("bpg0"));
        // The pointer was not moved here, so the tip has to take its place from the focused
        // button.
        EXPECT_EQ(TipPoint(m), m.mapToGlobal(ButtonPoint(0)));
        SavePicture(&m, QStringLiteral("monitor_bypass_button_hot"));
        // Enter offers the panel's commands as a menu; Esc closes it and asks nothing.
        QStringList commands;
        // Set up before Return is pressed, because that key opens the menu which these keys are
        // meant for.
        KeysInNextMenu({Qt::Key_Escape}, &commands);
        QTest::keyClick(m.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(commands.contains(QStringLiteral("Bypass group")))
            << commands.join('|').toStdString();
        EXPECT_EQ(m.focusWidget(), m.GetDlgItem(IDC_BYPASS_BUTTON));
        EXPECT_TRUE(boxes.Boxes().empty());
    });
}

TEST_F(MonitorWindow, ArrowsMoveTheMarkAndTheTip) {
    Fake().areas = {0x70, 0x4, 0x40, 0x40};
    // Three alarm bits give three cells after those of the four areas, so the cells run from 0 to
    // 6.
    Fake().generalAlarms = 0x1 | 0x2 | 0x4;
    RunMonitor([&](CMonitorDlg& m) {
        ASSERT_EQ(m.GetCellCount(), 7);
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        // Each step starts from the cell the one before it reached. Down goes from 1 to 5, as a
        // row holds four cells. Right on cell 6, and Left and Up on cell 0, leave the mark in
        // place and open no tip.
        struct Step {
            Qt::Key key;
            int cell;
            bool tip;  // a new tip shows
        } steps[] = {{Qt::Key_Right, 1, true}, {Qt::Key_Down, 5, true},
                     {Qt::Key_End, 6, true},   {Qt::Key_Right, 6, false},
                     {Qt::Key_Home, 0, true},  {Qt::Key_Left, 0, false},
                     {Qt::Key_Up, 0, false},   {Qt::Key_PageDown, 6, true}};
        for (const Step& s : steps) {
            // Without this the tip of the step before would still be visible and hide whether the
            // key opened a new one.
            m.Tip().HideTip();
            QTest::keyClick(m.focusWidget(), s.key);
            EXPECT_EQ(m.GetFocusedCell(), s.cell) << QTest::toString(s.key);
            EXPECT_EQ(m.Tip().IsVisible(), s.tip) << QTest::toString(s.key);
            if (s.tip) {
                // Nothing has waited for the tip yet, as TipLinks does in the click's test, so its
                // place is polled.
                EXPECT_TRUE(
                    WaitFor([&] { return TipPoint(m) == m.mapToGlobal(CellPoint(s.cell)); }));
            }
        }
        SavePicture(&m, QStringLiteral("monitor_focus_mark"));
    });
}

TEST_F(MonitorWindow, NoCellsNoMark) {
    RunMonitor([&](CMonitorDlg& m) {
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        QTest::keyClick(m.focusWidget(), Qt::Key_Right);
        // With nothing to mark, the focused cell is -1, even after the grid has the focus and an
        // arrow key was pressed.
        EXPECT_EQ(m.GetFocusedCell(), -1);
        EXPECT_FALSE(m.Tip().IsVisible());
    });
}

}  // namespace
