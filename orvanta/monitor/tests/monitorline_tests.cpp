// The monitor over a line that loses frames, as a user meets it: the real link library against
// the panel simulator, one chosen frame of the panel lost on its way. The information button
// says when the panel did not answer and shows the record when asked again; the memory log
// comes whole when a lost part is asked for again, and a log that never comes whole is said so
// in a box.

#include <gtest/gtest.h>

#include <QTest>
#include <set>

#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/structures.h"
#include "testing/panelsim/linefaults.h"
#include "testing/panelsim/livedinpanel.h"

namespace monitorlink {
namespace {

using namespace std::chrono_literals;

constexpr int kInfoRow = 4;
constexpr uint8_t kLogDump = 62;
constexpr uint16_t kPanelInfoRecord = 180;  // in STAT
constexpr int kLivedInRecords = 320;

class MonitorOnALossyLine : public MonitorLinkTest {};

// The record of the panel's answer is lost: the box says the panel did not answer, not a
// record of zeros; the next click shows the panel's record.
TEST_F(MonitorOnALossyLine, TheInformationButtonSaysWhenThePanelDidNotAnswer) {
    MonitorWaits().panelInfoSeconds = 2;
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        panel->faults().LoseToLibrary(panelsim::WireFrameOf(paneldata::kSTAT, kPanelInfoRecord));
        ClickMonitorButton(m, kInfoRow);
        ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 10000)) << BoxTexts();
        EXPECT_EQ(panel->faults().FramesLost(), 1);
        const MessageBoxRequest box = boxes.Boxes()[0];
        EXPECT_EQ(box.text, QStringLiteral("Control panel does not answer!"));
        EXPECT_EQ(box.caption, QStringLiteral("Get Full Panel Information"));
        EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
        SaveBoxPicture(box, QStringLiteral("monitor_info_no_answer_box"));

        ClickMonitorButton(m, kInfoRow);
        ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 2; }, 10000)) << BoxTexts();
        EXPECT_TRUE(boxes.Boxes()[1].text.contains(QLatin1String("Serial # : 123456789")))
            << BoxTexts();
    });
}

// The lived-in log's last part lost once: the library asks again, and the log shows whole,
// each record once, with no box.
TEST_F(MonitorOnALossyLine, ALogPartLostOnceIsAskedForAgainAndTheLogShowsWhole) {
    MonitorWaits().logMs = 30000;
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    ConnectAsAdministrator();
    panel->faults().LoseToLibrary(panelsim::WireFrameOf(kLogDump, kLivedInRecords - 1));
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            SavePicture(g_pMonitorWaitDlg, QStringLiteral("monitor_log_part_lost_wait"));
            ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == kLivedInRecords; }, 20000));
            QTest::qWait(1500);
            EXPECT_EQ(m.GetLogLineCount(), kLivedInRecords);
            std::set<QString> distinct;
            for (int i = 0; i < m.GetLogLineCount(); ++i)
                distinct.insert(m.GetLogLine(i));
            EXPECT_EQ(distinct.size(), size_t(kLivedInRecords));
            EXPECT_EQ(panel->faults().FramesLost(), 1);
            m.repaint();
            SavePicture(&m, QStringLiteral("monitor_log_part_lost_whole"));
            EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
        },
        false);
}

// The last part of every dump lost: after three tries the wait for the log ends with a box in
// the library's words, and no line of a broken log is shown.
TEST_F(MonitorOnALossyLine, ALogThatNeverComesWholeIsSaidSoInABox) {
    MonitorWaits().logMs = 30000;
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    ConnectAsAdministrator();
    panel->faults().LoseToLibrary(panelsim::WireFrameOf(kLogDump, kLivedInRecords - 1), 3);
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_TRUE(WaitFor([] { return g_pMonitorWaitDlg != nullptr; }));
            ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 30000));
            EXPECT_EQ(g_pMonitorWaitDlg, nullptr) << "the wait box closed with the box";
            const MessageBoxRequest box = boxes.Boxes()[0];
            EXPECT_EQ(box.text, QStringLiteral("The memory log was not received whole!"));
            EXPECT_EQ(box.caption, QStringLiteral("Warning!"));
            EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
            EXPECT_EQ(panel->faults().FramesLost(), 3);
            EXPECT_EQ(m.GetLogLineCount(), 0);
            m.repaint();
            SavePicture(&m, QStringLiteral("monitor_log_not_whole"));
            SaveBoxPicture(box, QStringLiteral("monitor_log_not_whole_box"));
            EXPECT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();
        },
        false);
}

}  // namespace
}  // namespace monitorlink
