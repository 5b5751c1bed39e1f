// Camera pictures over the fake link: the wait box while the transfer runs, each way it ends,
// and the viewer on success. The fake link answers a request with the events a library sends.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/orvanta.h"
#include "orvanta/utilitydialogs.h"

namespace {

using namespace monitortest;

// Each test arms the fake link's reply first and then clicks the camera link. The click waits for
// the transfer, so the reply has to come from a timer that fires during that wait.
class MonitorPictures : public MonitorWindowTest {
protected:
    void SetUp() override {
        MonitorWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetCamera(2);
        SetZoneName(2, "Yard");
    }
    void TearDown() override {
        // The flag is a global that SmallPictures sets; left on, it would give later tests the 320
        // by 240 size.
        g_bSmallPictures = false;
        MonitorWindowTest::TearDown();
    }
    // The panel answers a request later with one event (and a picture file for success).
    void AnswerWith(int event, int code, bool writeFile) {
        // Captured by value: the hook runs after AnswerWith has returned, and the timer's lambda
        // keeps its own copies of dir and prefix past the request call.
        Fake().onPictureRequest = [=](int, const std::string& dir, const std::string& prefix) {
            QTimer::singleShot(50, [=] {
                // The file is complete before the event goes out, so a viewer opened by the event
                // finds it.
                if (writeFile) {
                    QImage image(640, 480, QImage::Format_RGB32);
                    image.fill(QColor(40, 120, 60));
                    image.save(QString::fromStdString(dir + prefix) + QStringLiteral("temp.jpg"),
                               "JPEG");
                }
                // The code goes in before the event, since the outcome depends on both: event 7
                // gives a box with 186 and none with -1.
                Fake().lastError = code;
                // The monitor may have closed during the 50 ms.
                if (g_pMonitorDlg)
                    g_pMonitorDlg->OnPictureEvent(event);
            });
        };
    }
    // Clicks the camera's link in the camera panel; the request runs inside the click.
    void RequestFromPanel(CMonitorDlg& m) {
        // The trailing slash is needed because file names are appended directly, as in dir +
        // prefix above.
        m.SetPictureFolder(folder.path() + QLatin1Char('/'));
        m.OnPicturesButton();
        ASSERT_TRUE(ClickTipLink(m, "zgp2"));
    }
    // Matches the whole recorded text, argument included, so a call for another zone does not
    // count.
    bool Called(const char* call) const {
        return std::find(Fake().calls.begin(), Fake().calls.end(), call) != Fake().calls.end();
    }
    QTemporaryDir folder;
};

TEST_F(MonitorPictures, TheViewerShowsAReceivedPicture) {
    AnswerWith(8, 190, true);
    bool viewed = false;
    RunMonitor([&](CMonitorDlg& m) {
        // Both handlers are armed before the request, because the wait box comes and goes inside
        // the click.
        WhenShown([] { return FindShown<CWaitDlg>(); },
                  [&](QWidget* w) {
                      auto* box = static_cast<CWaitDlg*>(w);
                      EXPECT_TRUE(box->m_bCancel);
                      EXPECT_EQ(box->m_nPictureWidth, 640);
                      SavePicture(box, QStringLiteral("monitor_picture_wait_box"));
                  });
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      auto* viewer = static_cast<CShowPicruresDlg*>(w);
                      viewed = true;
                      EXPECT_EQ(viewer->windowTitle(),
                                QStringLiteral("Pictures from Camera PIR (Yard)"));
                      EXPECT_EQ(viewer->m_nPictureWidth, 640);
                      EXPECT_FALSE(viewer->ShownPicture().isNull());
                      viewer->EndDialog(IDCANCEL);
                  });
        RequestFromPanel(m);
        EXPECT_TRUE(WaitFor([&] { return viewed; }));
    });
    EXPECT_TRUE(Called("ReqPictsFromCamPIR(2)"));
    // A transfer that completed must not also be cancelled.
    EXPECT_FALSE(Called("CancelPictsReqCPIR(2)"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPictures, EachWayATransferEnds) {
    // Event 0 stands for a panel that sends nothing, so the wait runs to its limit.
    struct Case {
        const char* name;
        int event, code;
        bool file;
        const char* text;  // "" none
        bool cancels;
    } cases[] = {
        {"busy", 6, -1, false, "Camera PIR is busy now! Please try again later...", false},
        {"damaged", 7, 186, false, "Received picture have incorrect CRC!", false},
        // A picture that fails its checks is deleted; the stored event still ends the wait.
        {"deleted_bad_picture", 8, 189, false, "Received picture have incorrect CRC!", false},
        {"no_code", 7, -1, false, "", false},
        {"timed_out", 0, -1, false,
         "The waiting time for receiving pictures from Camera PIR has exceeded the expected.",
         true},
    };
    // Well above the 50 ms reply delay, so only the case without a reply times out.
    MonitorWaits().pictureMs = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls and the last code outlive a case; without the reset, one case's cancel could pass
        // for the next one's.
        Fake().calls.clear();
        Fake().lastError = -1;
        // Boxes pile up over the cases, so each counts only its own.
        const size_t before = boxes.Boxes().size();
        if (c.event)
            AnswerWith(c.event, c.code, c.file);
        else
            Fake().onPictureRequest = nullptr;
        RunMonitor([&](CMonitorDlg& m) {
            RequestFromPanel(m);
            EXPECT_EQ(g_pMonitorWaitDlg, nullptr);
        });
        const size_t shown = boxes.Boxes().size() - before;
        // The first character decides: "busy" has text and expects one box, "no_code" has "" and
        // expects none.
        EXPECT_EQ(shown, *c.text ? 1u : 0u);
        if (shown == 1u) {
            EXPECT_EQ(boxes.Boxes().back().text.toStdString(), c.text);
        }
        EXPECT_EQ(Called("CancelPictsReqCPIR(2)"), c.cancels);
        EXPECT_EQ(FindShown<CShowPicruresDlg>(), nullptr);
    }
}

TEST_F(MonitorPictures, ClosingTheMonitorMidWaitCancelsFirst) {
    Fake().onPictureRequest = [](int, const std::string&, const std::string&) {
        // The close command arrives while the click is still waiting. The monitor must still end
        // with IDCANCEL, cancel the request and show no box.
        QTimer::singleShot(50, [] { SendCommand(g_pMonitorDlg, IDCANCEL); });
    };
    EXPECT_EQ(RunMonitor([&](CMonitorDlg& m) { RequestFromPanel(m); }), IDCANCEL);
    EXPECT_TRUE(Called("CancelPictsReqCPIR(2)"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MonitorPictures, ASecondLinkWhileWaitingIsRefused) {
    MonitorWaits().pictureMs = 300;
    Fake().onPictureRequest = [](int, const std::string&, const std::string&) {
        // At 20 ms the 300 ms wait is still running, and no reply ever ends it early. Both links
        // must return 0, the arming one too, not just a second picture request.
        QTimer::singleShot(20, [] {
            EXPECT_EQ(SendMessageTo(g_pMonitorDlg, WM_MONITOR_LINK, WPARAM("zgp2")), 0);
            EXPECT_EQ(SendMessageTo(g_pMonitorDlg, WM_MONITOR_LINK, WPARAM("arm0")), 0);
        });
    };
    RunMonitor([&](CMonitorDlg& m) { RequestFromPanel(m); });
    // The one call is the click's own; a second would mean the refused link got through.
    EXPECT_EQ(std::count(Fake().calls.begin(), Fake().calls.end(), "ReqPictsFromCamPIR(2)"), 1);
}

TEST_F(MonitorPictures, SmallPictures) {
    g_bSmallPictures = true;
    AnswerWith(8, 190, true);
    bool viewed = false;
    RunMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      auto* viewer = static_cast<CShowPicruresDlg*>(w);
                      viewed = true;
                      // The fake still writes a 640 by 480 file, so these sizes come from the
                      // setting and not from the picture.
                      EXPECT_EQ(viewer->m_nPictureWidth, 320);
                      EXPECT_EQ(viewer->m_nPictureHeight, 240);
                      viewer->EndDialog(IDCANCEL);
                  });
        RequestFromPanel(m);
        EXPECT_TRUE(WaitFor([&] { return viewed; }));
    });
}

}  // namespace
