// The monitor from the keyboard over the fake link: Space and Enter on a button or a cell offer
// its commands as a menu the keys follow, the Menu key on the log offers the filter as one, the
// focused button wears the style's focus frame, and the mouse keeps its panels and tips.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <algorithm>

#include "orvanta/monitor/tests/monitorfixture.h"

namespace {

using namespace monitortest;

class MonitorKeys : public MonitorWindowTest {
protected:
    // Tab from the grid to the button of the row.
    static void TabToButton(CMonitorDlg& m, int row) {
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        for (int i = 0; i <= row; ++i) ASSERT_TRUE(PressKey(Qt::Key_Tab));
        ASSERT_EQ(KeyboardWidget(), m.GetDlgItem(MonitorButtons[row].command));
    }
    bool Called(const char* call) const {
        return std::find(Fake().calls.begin(), Fake().calls.end(), call) != Fake().calls.end();
    }
};

// Each panel's commands by keys: the menu lists them as the panel does, Down goes to one,
// Enter takes it, and the question and the export follow as after a click on its link.
TEST_F(MonitorKeys, AButtonsPanelCommandsAreAMenuTheKeysFollow) {
    SetOutputName(1, "Porch & path");
    struct Case {
        int row;
        Qt::Key press;
        int downs;
        const char* first;  // the menu's first item
        const char* last;
        const char* question;
        const char* call;
    } cases[] = {
        {kBypassRow, Qt::Key_Return, 3, "Zone 1", "Bypass group",
         "Do You wish to set bypass mode for zone 3?", "BypassZone(2)"},
        {kOutputsRow, Qt::Key_Space, 2, "Output 1", "Output 16",
         "Do You wish to set output 2 state to ON?", "ToggleOutput(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Fake().calls.clear();
        RunMonitor([&](CMonitorDlg& m) {
            TabToButton(m, c.row);
            std::vector<Qt::Key> keys(size_t(c.downs), Qt::Key_Down);
            keys.push_back(Qt::Key_Return);
            QStringList commands;
            KeysInNextMenu(keys, &commands, QStringLiteral("monitor_keys_menu_row%1").arg(c.row));
            boxes.Answer(IDYES);
            ASSERT_TRUE(PressKey(c.press));
            ASSERT_FALSE(commands.isEmpty());
            EXPECT_EQ(commands.first(), QLatin1String(c.first));
            EXPECT_EQ(commands.last(), QLatin1String(c.last));
            if (c.row == kOutputsRow) {
                EXPECT_EQ(commands.value(1), QStringLiteral("Porch & path"));
            }
            ASSERT_FALSE(boxes.Boxes().empty());
            EXPECT_EQ(boxes.Boxes().back().text, QLatin1String(c.question));
            EXPECT_TRUE(Called(c.call));
            EXPECT_FALSE(m.Tip().IsVisible());
            EXPECT_EQ(KeyboardWidget(), m.GetDlgItem(MonitorButtons[c.row].command));
        });
    }
}

// A panel without a command (no camera PIR) shows at its button, as before; a button without
// a panel asks its question at once.
TEST_F(MonitorKeys, APanelWithoutCommandsShowsAndAPlainButtonRunsItsCommand) {
    RunMonitor([&](CMonitorDlg& m) {
        TabToButton(m, kCameraRow);
        m.Tip().HideTip();
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_TRUE(WaitFor([&] { return m.Tip().IsVisible(); }));
        EXPECT_EQ(TipPoint(m), m.mapToGlobal(ButtonPoint(kCameraRow)));
        EXPECT_EQ(FindShown<QMenu>(), nullptr);
        m.Tip().HideTip();
        TabToButton(m, kChimeRow);
        boxes.Answer(IDNO);
        ASSERT_TRUE(PressKey(Qt::Key_Space));
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }));
        EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Do You wish to toggle chime state?"));
    });
}

// An area's cell offers its commands; a cell whose tip has none shows its tip again.
TEST_F(MonitorKeys, ACellsCommandsAreAMenuAndACellWithoutShowsItsTip) {
    Fake().areas[0] = 0x70;      // ready to arm and to stay-arm
    Fake().generalAlarms = 0x1;  // fire: a tip without links
    RunMonitor([&](CMonitorDlg& m) {
        ASSERT_EQ(m.GetCellCount(), 2);
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        QStringList commands;
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, &commands,
                       QStringLiteral("monitor_keys_area_menu"));
        boxes.Answer(IDYES);
        ASSERT_TRUE(PressKey(Qt::Key_Space));
        EXPECT_EQ(commands,
                  QStringList({QStringLiteral("Arm area 1"), QStringLiteral("Stay arm area 1")}));
        ASSERT_FALSE(boxes.Boxes().empty());
        EXPECT_EQ(boxes.Boxes().back().text, QStringLiteral("Do You wish to stay arm area 1?"));
        EXPECT_TRUE(Called("StayArmArea(0)"));
        ASSERT_TRUE(PressKey(Qt::Key_Right));
        m.Tip().HideTip();
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_TRUE(m.Tip().IsVisible());
        EXPECT_EQ(FindShown<QMenu>(), nullptr);
        EXPECT_EQ(TipPoint(m), m.mapToGlobal(CellPoint(1)));
    });
}

// The Menu key on the log: the filter as a menu, Down moves in it and Enter takes the item; the
// right click keeps its panel.
TEST_F(MonitorKeys, TheMenuKeyOnTheLogOffersTheFilterAsAMenu) {
    RunMonitor([&](CMonitorDlg& m) {
        m.LogList().setFocus();
        QStringList filters;
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, &filters,
                       QStringLiteral("monitor_keys_filter_menu"));
        ASSERT_TRUE(PressMenuKey());
        EXPECT_EQ(filters.size(), 7) << filters.join('|').toStdString();
        EXPECT_EQ(m.GetLogFilter(), 2);
        EXPECT_FALSE(m.Tip().IsVisible());
        QTest::mouseClick(m.LogList().viewport(), Qt::RightButton);
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50),
                                m.LogList().viewport()->mapToGlobal(QPoint(50, 50)));
        QCoreApplication::sendEvent(m.LogList().viewport(), &click);
        EXPECT_TRUE(m.Tip().IsVisible());
        EXPECT_TRUE(TipHasLinkStartingWith(m, "flt"));
        EXPECT_EQ(FindShown<QMenu>(), nullptr);
    });
}

// The main window's disconnect closes a menu left open: nothing is sent.
TEST_F(MonitorKeys, TheDisconnectClosesAnOpenMenu) {
    Fake().areas[0] = 0x70;
    RunMonitor([&](CMonitorDlg& m) {
        m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
        bool shown = false;
        WhenShown([] { return FindShown<QMenu>(); },
                  [&](QWidget*) {
                      shown = true;
                      SendCommand(&m, IDCANCEL);
                  });
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_TRUE(shown);
        EXPECT_TRUE(m.IsEnded());
        EXPECT_EQ(FindShown<QMenu>(), nullptr);
        EXPECT_TRUE(boxes.Boxes().empty());
    });
}

// The button the keys are on wears the style's focus frame round its picture, and only then.
TEST_F(MonitorKeys, TheFocusedButtonWearsTheFocusFrame) {
    RunMonitor([&](CMonitorDlg& m) {
        // The margin the frame takes above the button's picture.
        const QRect margin = MonitorButtonRect(kOutputsRow).ToQRect().adjusted(-2, -2, 2, 0);
        const auto changedFrom = [&](const QImage& before) {
            m.repaint();
            const QImage now = m.grab(margin).toImage();
            int changed = 0;
            for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, 0) != before.pixel(x, 0);
            return changed;
        };
        const QImage before = m.grab(margin).toImage();
        TabToButton(m, kOutputsRow);
        EXPECT_GT(changedFrom(before), margin.width() / 2);
        SavePicture(&m, QStringLiteral("monitor_keys_focus_frame"));
        ASSERT_TRUE(PressKey(Qt::Key_Tab));
        EXPECT_EQ(changedFrom(before), 0);
    });
}

}  // namespace
