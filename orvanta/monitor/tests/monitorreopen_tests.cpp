// The monitor closed and opened again while its memory log arrives, as a user does it: the real
// link library against a panel filled to its limit (2029 records, two seconds to arrive). The
// monitor opened again shows the log it asked for, once, whole and newest first, and its wait
// box stays until the list shows the lines; no line of the log the closed monitor asked for
// is shown in it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <ctime>

#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/utilitydialogs.h"

namespace monitorlink {
namespace {

constexpr int kRecords = 2029;
constexpr uint16_t kNewest = 1500;
constexpr uint32_t kBaseTime = 1710000000;

// A circular log: the record at kNewest is the latest, the one after it the oldest.
std::vector<panelsim::SimLogRecord> FullLog() {
    std::vector<panelsim::SimLogRecord> log(kRecords);
    const uint16_t codes[] = {3401, 1130, 1401};
    for (int j = 0; j < kRecords; ++j) {
        const int age = (j + kRecords - kNewest - 1) % kRecords;  // 0 = oldest
        log[size_t(j)] = {kBaseTime + uint32_t(age) * 60, codes[j % 3], 1, uint8_t(j % 32 + 1)};
    }
    return log;
}

QDateTime LineTime(CMonitorDlg& m, int i) {
    return QDateTime::fromString(m.GetLogLine(i).section(QLatin1Char('|'), 0, 0),
                                 QStringLiteral("MM.dd.yyyy  hh:mm:ss"));
}

// How the first monitor is closed, while its log is on its way.
enum class Closing {
    kWhileTheLogArrives,  // 0.9 s after it opened, an event logged while its log arrives
    kAsSoonAsItShows,     // at once, and the monitor opened again 0.15 s later
};

const char* NameOf(Closing c) {
    switch (c) {
        case Closing::kWhileTheLogArrives:
            return "ClosedWhileTheLogArrives";
        case Closing::kAsSoonAsItShows:
            return "ClosedAsSoonAsItShows";
    }
    return "";
}
void PrintTo(Closing c, std::ostream* out) { *out << NameOf(c); }

class MonitorReopened : public MonitorLinkTest, public ::testing::WithParamInterface<Closing> {
protected:
    void SetUp() override {
        MonitorLinkTest::SetUp();
        MonitorWaits().logMs = 30000;
        StartPanel();
        commands->SetEventLog(FullLog(), kNewest, 100);
        ConnectAsAdministrator();
    }
    // The log shown whole, once, newest first, its newest line at or after newest.
    static void ExpectTheWholeLog(CMonitorDlg& m, const QDateTime& newest) {
        ASSERT_EQ(m.GetLogLineCount(), kRecords);
        ASSERT_EQ(m.LogList().GetCount(), kRecords);
        ASSERT_TRUE(LineTime(m, 0).isValid()) << m.GetLogLine(0).toStdString();
        EXPECT_GE(LineTime(m, 0), newest) << m.GetLogLine(0).toStdString();
        // Strictly older line by line: each record once.
        for (int i = 1; i < kRecords; ++i)
            ASSERT_LT(LineTime(m, i), LineTime(m, i - 1))
                << i << ": " << m.GetLogLine(i).toStdString();
    }
    void CloseTheFirst(CMonitorDlg& m) {
        switch (GetParam()) {
            case Closing::kWhileTheLogArrives:
                QTest::qWait(400);
                commands->LogEvent(1130, 1, 3);
                QTest::qWait(500);
                QTest::keyClick(&m, Qt::Key_Escape);
                break;
            case Closing::kAsSoonAsItShows:
                QTest::keyClick(&m, Qt::Key_Escape);
                QTest::qWait(150);
                break;
        }
    }
};

TEST_P(MonitorReopened, ShowsItsOwnLogOnceWholeAndNewestFirst) {
    const bool eventLogged = GetParam() == Closing::kWhileTheLogArrives;
    const QDateTime before = QDateTime::fromSecsSinceEpoch(std::time(nullptr));
    InMonitor([&](CMonitorDlg& m) { CloseTheFirst(m); }, false);
    ASSERT_EQ(g_pMonitorDlg, nullptr);
    InMonitor(
        [&](CMonitorDlg& m) {
            ASSERT_NE(g_pMonitorWaitDlg, nullptr);
            const QString picture = QStringLiteral("monitor_reopened_") + NameOf(GetParam());
            SavePicture(g_pMonitorWaitDlg, picture + QStringLiteral("_wait"));
            EXPECT_TRUE(LogWaitEndsWithTheLinesShown(m, 30000));
            QTest::qWait(1500);  // nothing more follows the log
            m.repaint();
            SavePicture(&m, picture);
            // The newest line: the event logged meanwhile, else the panel's newest record.
            const QDateTime newest =
                eventLogged ? before
                            : QDateTime::fromSecsSinceEpoch(kBaseTime + (kRecords - 1) * 60);
            ExpectTheWholeLog(m, newest);
            if (eventLogged) {
                EXPECT_TRUE(m.GetLogLine(0).contains(QStringLiteral("Zone 3 Alarm in Area 1")))
                    << m.GetLogLine(0).toStdString();
            } else {
                EXPECT_EQ(LineTime(m, 0).toString(), newest.toString());
            }
        },
        false);
}

INSTANTIATE_TEST_SUITE_P(, MonitorReopened,
                         ::testing::Values(Closing::kWhileTheLogArrives, Closing::kAsSoonAsItShows),
                         [](const auto& info) { return NameOf(info.param); });

// A monitor closed before any line of its log came, on a panel with an empty log: a monitor
// opened on the next connection takes the first log that comes, asked for once.
class MonitorReconnected : public MonitorLinkTest {};

TEST_F(MonitorReconnected, AMonitorOnANewConnectionTakesTheFirstLog) {
    StartPanel();
    commands->SetEventLog({}, 0);
    ConnectAsAdministrator();
    InMonitor([](CMonitorDlg& m) { QTest::keyClick(&m, Qt::Key_Escape); }, false);
    ClickButton(kButtonConnect);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }, 10000));
    commands->SetEventLog({{kBaseTime, 3401, 1, 2}, {kBaseTime + 60, 1401, 1, 2}}, 1);
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    panel->ClearReceived();
    InMonitor(
        [&](CMonitorDlg& m) {
            EXPECT_TRUE(LogWaitEndsWithTheLinesShown(m, 10000));
            EXPECT_EQ(m.GetLogLineCount(), 2);
            EXPECT_EQ(RequestsAt(17, 256).size(), 1u);
        },
        false);
}

}  // namespace
}  // namespace monitorlink
