// The program ended from outside while its monitor shows a camera picture's folder: SIGTERM (a
// session that ends), SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal gone) end it as
// its own close does. The program runs in a process of its own, started as a user starts it,
// with the real link library against the simulator of the test, and a signal is sent to it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QFileInfo>
#include <QTest>
#include <cstdio>

#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/monitorbuttons.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/programprocess.h"
#include "paneldata/fields.h"

namespace monitorlink {
namespace {

namespace cf = paneldata::cfg;

constexpr int kCameraZone = 2;
const QString kPictureName = QStringLiteral("~MIVO_temp.jpg");

// The hand of the fixture, for the program's own process.
struct Hands : MonitorLinkTest {
    using MonitorLinkTest::ClickMonitorButton;
};

// The camera's picture fetched into the viewer, which is closed again; the picture's folder, or
// empty when no picture showed.
QString FetchPicture(CMonitorDlg& m) {
    QString shown;
    WhenShown([] { return FindShown<CShowPicruresDlg>(); },
              [&](QWidget* w) {
                  auto* viewer = static_cast<CShowPicruresDlg*>(w);
                  shown = viewer->m_strFileFormat;
                  viewer->EndDialog(IDCANCEL);
              });
    Hands::ClickMonitorButton(m, kCameraRow);
    if (!ClickTipLink(m, "zgp2") || !WaitFor([&] { return !shown.isEmpty(); }, 30000)) {
        DropPendingWaits();
        return {};
    }
    return QFileInfo(shown).absolutePath();
}

// The user of the program's process: logs in as the Administrator, connects over serial port 1,
// opens the monitor and fetches the camera's picture; then says "ready <the picture's folder>"
// on standard output, and leaves the program running until something ends it.
void UseTheMonitor() {
    LogInAndConnectInTheProgram([] {
        WhenShown([] { return FindShown<CMonitorDlg>(); },
                  [](QWidget* w) {
                      auto& monitor = *static_cast<CMonitorDlg*>(w);
                      if (!QTest::qWaitForWindowExposed(&monitor) ||
                          !WaitFor([] { return g_pMonitorWaitDlg == nullptr; }, 20000)) {
                          std::puts("the monitor did not show its log");
                          return;
                      }
                      const QString folder = FetchPicture(monitor);
                      SavePicture(&monitor, QStringLiteral("monitor_before_the_signal"));
                      std::printf("ready %s\n", QFile::encodeName(folder).constData());
                      std::fflush(stdout);
                  });
        ClickMainWindowButton(kButtonMonitor);
    });
}

const TestRole kMonitorUntilEnded("monitor-until-ended", [] {
    MonitorWaits().logMs = 1500;
    UseTheMonitor();
    return RunProgram();
});

class MonitorEndedBySignal : public MonitorLinkTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MonitorLinkTest::SetUp());
        StartPanel();
        pictures->SetCamera(kCameraZone, panelsim::SmallJpeg(3000), 700);
        SetPanelName(cf::zone_name + 16 * kCameraZone, "Gate cam");
    }
};

TEST_P(MonitorEndedBySignal, EndsAsItsCloseDoes) {
    const int signal = GetParam();
    // On this test's profile and folders, with the simulator as its serial port 1.
    const std::unique_ptr<ProgramProcess> program = StartInRole(
        "monitor-until-ended",
        {{"LD_LIBRARY_PATH", QFile::encodeName(QFileInfo(LinkLibraryPath()).absolutePath())}});
    ASSERT_TRUE(program->Started());
    QByteArray ready;
    ASSERT_TRUE(program->WaitForLine("ready ", &ready, 90000))
        << program->Output().toStdString() << program->Errors().toStdString();
    const QString folder = QFile::decodeName(ready.mid(6));
    ASSERT_FALSE(folder.isEmpty()) << "no picture showed";
    ASSERT_TRUE(QFileInfo(QDir(folder).filePath(kPictureName)).isFile()) << folder.toStdString();
    ASSERT_TRUE(panel->LoggedIn());
    const QByteArray settings = FileBytes(ProfileFilePath());
    ASSERT_FALSE(settings.isEmpty());

    ASSERT_EQ(kill(program->Pid(), signal), 0);
    const int status = program->WaitForExit(30000);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << DescribeWaitStatus(status) << "\n" << program->Errors().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the picture folder was left: "
                                            << folder.toStdString();
    EXPECT_FALSE(panel->LoggedIn()) << "the link was not closed";
    EXPECT_EQ(FileBytes(ProfileFilePath()), settings) << "the settings changed";
}

INSTANTIATE_TEST_SUITE_P(, MonitorEndedBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             switch (info.param) {
                                 case SIGTERM:
                                     return std::string("SIGTERM");
                                 case SIGINT:
                                     return std::string("SIGINT");
                                 default:
                                     return std::string("SIGHUP");
                             }
                         });

}  // namespace
}  // namespace monitorlink
