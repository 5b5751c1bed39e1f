// The monitor's commands over the fake link: the buttons that ask first, the links of the tips
// with their questions, the panel information box and its closing with the window.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/utilitydialogs.h"

namespace {

using namespace monitortest;

// Each test runs the real window through RunMonitor, acts on it by mouse or message, then checks
// two records: the boxes the window asked with, and the calls that reached the fake link.
class MonitorCommands : public MonitorWindowTest {
protected:
    // Clicks a button and waits until the click's command has run.
    static void ClickButton(CMonitorDlg& m, int row) {
        QTest::mouseMove(&m, ButtonPoint(row));
        QTest::mouseClick(&m, Qt::LeftButton, {}, ButtonPoint(row));
        QCoreApplication::processEvents();
    }
};

// Four monitors run here, each button with No and then Yes. The question must be the same both
// times, and only Yes may let the command through to the link.
TEST_F(MonitorCommands, ButtonsThatAskFirst) {
    struct Case {
        int row;
        const char* question;
        const char* call;
    } cases[] = {{kChimeRow, "Do You wish to toggle chime state?", "ToggleChime(0)"},
                 {5, "Do You wish to reset all general alarms?", "ResetGeneralAlarms(0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        for (int answer : {IDNO, IDYES}) {
            // Emptied for each pass, because a call left from an earlier one would be found again.
            // The list is not empty at the check even after No, since the opening monitor records
            // its GetMemoryLog, so the test searches for the call by its text.
            Fake().calls.clear();
            boxes.Answer(answer);
            RunMonitor([&](CMonitorDlg& m) {
                ClickButton(m, c.row);
                ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }));
            });
            EXPECT_EQ(boxes.Boxes().back().text.toStdString(), c.question);
            EXPECT_EQ(boxes.Boxes().back().caption, QStringLiteral("Confirmation"));
            // The low byte of a message box style holds the button set and the icon, here 0x04 and
            // 0x20, so 0x24 is compared and higher flags are left out.
            EXPECT_EQ(boxes.Boxes().back().style & 0xFF, MB_YESNO | MB_ICONQUESTION);
            const bool called =
                std::find(Fake().calls.begin(), Fake().calls.end(), c.call) != Fake().calls.end();
            EXPECT_EQ(called, answer == IDYES);
        }
    }
}

// Links carry indexes from zero while the questions count from one: "arm0" asks about area 1 and
// "zbp3" about zone 4. The state set for zone 3 is what turns its question into removing the
// bypass.
TEST_F(MonitorCommands, LinksAskAndCallTheirExport) {
    Fake().areas[0] = 0x70;
    Fake().zones[3] = 0x100;
    RunMonitor([&](CMonitorDlg& m) {
        QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
        boxes.Answer(IDYES);
        ASSERT_TRUE(ClickTipLink(m, "arm0"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Do You wish to arm area 1?"));
        EXPECT_EQ(Fake().calls.back(), "ArmArea(0)");
        ClickButton(m, kBypassRow);
        ASSERT_TRUE(m.Tip().IsVisible());
        boxes.Answer(IDNO);
        ASSERT_TRUE(ClickTipLink(m, "zbp3"));
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("Do You wish to remove bypass mode for zone 4?"));
        EXPECT_EQ(Fake().calls.back(), "ArmArea(0)");  // No sends nothing
        // The tip goes away once its link is taken, even when the answer was No.
        EXPECT_FALSE(m.Tip().IsVisible());
        // Refused links ask nothing.
        for (const char* refused : {"out16", "zbp32"}) {
            // Both indexes are one past the end: outputs run from 0 to 15 and zones from 0 to 31.
            // The message carries the address of the link's text.
            EXPECT_EQ(SendMessageTo(&m, WM_MONITOR_LINK, WPARAM(refused)), 0) << refused;
        }
        EXPECT_EQ(boxes.Boxes().size(), 2u);
    });
}

TEST_F(MonitorCommands, LinksAreRefusedWhileTheLogWaitBoxIsUp) {
    // Replaces the fixture's 100 ms so that the wait box is still up while the steps run.
    // RunMonitor gets false for the same reason: with true it would first wait for that box to go.
    MonitorWaits().logMs = 30000;
    Fake().areas[0] = 0x70;
    RunMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            EXPECT_EQ(SendMessageTo(&m, WM_MONITOR_LINK, WPARAM("arm0")), 0);
            EXPECT_EQ(SendMessageTo(&m, WM_MONITOR_LINK, WPARAM("flt0")), 0);
            // Had "flt0" been taken, the filter would no longer have its starting value.
            EXPECT_EQ(m.GetLogFilter(), 64);
            EXPECT_TRUE(boxes.Boxes().empty());
            // Clicks on the window are ignored as well.
            QTest::mouseClick(&m, Qt::LeftButton, {}, CellPoint(0));
            EXPECT_FALSE(m.Tip().IsVisible());
        },
        false);
    EXPECT_TRUE(Fake().calls.size() == 1u);  // GetMemoryLog only
}

TEST_F(MonitorCommands, PanelInformation) {
    Fake().infoResult = 1;
    // The checks below read three of these words: 123456789 is the serial number, 0x00050217 reads
    // as 5, 2 and 0x17, which is version 5.2 build 23, and 86830 reads as 868.30 MHz although bit
    // 31 of the same word is set.
    const uint32_t words[9] = {0x5, (1u << 16) | 4,    123456789, 0, 0, 0x00050217,
                               0,   86830u | 1u << 31, 0};
    // Lays the words down with the low byte first, whatever the host's order: word 5 puts 0x17,
    // 0x02, 0x05, 0x00 into bytes 20 to 23. Nine words fill 36 of the 48 bytes, and the rest stay
    // zero.
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b)
            Fake().infoRecord[size_t(4 * i + b)] = uint8_t(words[i] >> (8 * b));
    RunMonitor([&](CMonitorDlg& m) {
        ClickButton(m, 4);
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }));
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const QString text = boxes.Boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Serial # : 123456789\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Firmware version : 5.2 build 23")));
    EXPECT_TRUE(text.contains(QStringLiteral("868.30 MHz")));
    EXPECT_TRUE(text.contains(QStringLiteral("baud rate : 38400")));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Get Full Panel Information"));
    EXPECT_EQ(Fake().calls.back(), "GetFullPanelInfo(60)");
    // No answer: a box says so.
    Fake().infoResult = 0;
    RunMonitor([&](CMonitorDlg& m) { m.OnFullPanelInfo(); });
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("Control panel does not answer!"));
    EXPECT_EQ(boxes.Boxes()[1].caption, QStringLiteral("Get Full Panel Information"));
}

TEST_F(MonitorCommands, ClosingTheWindowClosesTheInformationBox) {
    Fake().infoResult = 1;
    // Without the hook the box is a real window with its own event loop, which the test needs to
    // close the monitor from under it.
    SetMessageBoxHook({});  // a real box this time
    bool boxSeen = false;
    RunMonitor([&](CMonitorDlg& m) {
        // Registered before OnFullPanelInfo, which does not return while the box is open.
        WhenShown([] { return FindShown<QMessageBox>(); },
                  [&](QWidget* box) {
                      boxSeen = true;
                      SavePicture(box, QStringLiteral("monitor_panel_information"));
                      SendCommand(&m, IDCANCEL);
                  });
        m.OnFullPanelInfo();
        EXPECT_TRUE(m.IsEnded());
    });
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(FindShown<QMessageBox>(), nullptr);
}

}  // namespace
