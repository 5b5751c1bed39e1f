// Panel events: the callback hands every event from the library's threads to the main window,
// which does its work there, in order: log lines and picture events to the open monitor,
// configuration-mode answers, and the lost link.

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <thread>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/panelevents.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/fakelink.h"
#include "orvanta/tests/mainwindowfixture.h"

namespace {

// Counts the panel events delivered to a window.
class PanelEventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == PanelEventMessage::Type())
            ++count;
        return false;
    }
    int count = 0;
};

class PanelEvents : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallFakeLink();
        Fake().serialPorts = {NoDevicePath("ttyUSB0")};
        OpenMainWindow(1, QStringLiteral("admin"));
    }
    void Connect() {
        ConnectThroughDialog();
        ASSERT_TRUE(main->m_bConnected);
    }
};

}  // namespace

TEST_F(PanelEvents, ALogDumpFromAnotherThreadReachesTheMonitorInOrderAfterALiveEvent) {
    Connect();
    InMonitor([](CMonitorDlg* monitor) {
        std::thread library([] {
            OnPanelEvent(PANEL_EVENT_NEW_EVENT, "12:00:01 - Zone 3 alarm", 0x80000004);
            for (int i = 0; i < 300; ++i) {
                const std::string line =
                    "10:00:" + std::to_string(i) + " - record " + std::to_string(i);
                OnPanelEvent(PANEL_EVENT_LOG_RECORD, line.c_str(), i);
            }
        });
        library.join();
        ASSERT_TRUE(WaitFor([&] { return monitor->GetLogLineCount() == 301; }));
        // The live event first, then the dump in the order it was sent.
        EXPECT_EQ(monitor->GetLogLine(0), QStringLiteral("12:00:01|Zone 3 alarm"));
        EXPECT_EQ(monitor->GetLogLine(1), QStringLiteral("10:00:0|record 0"));
        EXPECT_EQ(monitor->GetLogLine(300), QStringLiteral("10:00:299|record 299"));
        EXPECT_EQ(monitor->GetLogLineCategory(300), 299);
    });
}

TEST_F(PanelEvents, TextOfTheLogIsReadInTheInterfaceLanguagesCodePage) {
    UseInterfaceLanguage(4);  // Russian: code page 1251
    Connect();
    InMonitor([](CMonitorDlg* monitor) {
        OnPanelEvent(PANEL_EVENT_LOG_RECORD, "10:00 - \xC7\xEE\xED\xE0 1", 1);  // "Зона 1"
        ASSERT_TRUE(WaitFor([&] { return monitor->GetLogLineCount() == 1; }));
        EXPECT_EQ(monitor->GetLogLine(0), QStringLiteral("10:00|Зона 1"));
    });
}

TEST_F(PanelEvents, PictureEventsSetTheMonitorsFlagsAndOthersDoNothing) {
    Connect();
    InMonitor([](CMonitorDlg* monitor) {
        g_bPictureCameraBusy = g_bPictureCheckError = g_bPictureStored = false;
        OnPanelEvent(9, nullptr, 0);
        OnPanelEvent(PANEL_EVENT_CAMERA_BUSY, "4", 0);
        ASSERT_TRUE(WaitFor([&] { return g_bPictureCameraBusy; }));
        EXPECT_FALSE(g_bPictureCheckError);
        OnPanelEvent(PANEL_EVENT_PICTURE_CRC_ERROR, "4", 0);
        OnPanelEvent(PANEL_EVENT_PICTURE_DONE, "4", 0);
        ASSERT_TRUE(WaitFor([&] { return g_bPictureStored; }));
        EXPECT_TRUE(g_bPictureCheckError);
        EXPECT_EQ(monitor->GetLogLineCount(), 0);
    });
}

TEST_F(PanelEvents, EventsForAMonitorThatIsNotOpenAreDropped) {
    Connect();
    OnPanelEvent(PANEL_EVENT_LOG_RECORD, "10:00 - x", 1);
    OnPanelEvent(PANEL_EVENT_STATE_CHANGED, nullptr, 0);
    OnPanelEvent(PANEL_EVENT_PICTURE_DONE, "1", 0);
    QTest::qWait(20);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(main->m_bConnected);
}

TEST_F(PanelEvents, AStateChangeIsDroppedWhileAnEarlierOneWaits) {
    PanelEventCounter counter;
    main->installEventFilter(&counter);
    for (int i = 0; i < 50; ++i) OnPanelEvent(PANEL_EVENT_STATE_CHANGED, nullptr, 0);
    QTest::qWait(20);
    EXPECT_EQ(counter.count, 1);
    // Handled: the next change is posted again; other events are never dropped.
    OnPanelEvent(PANEL_EVENT_STATE_CHANGED, nullptr, 0);
    for (int i = 0; i < 5; ++i) OnPanelEvent(PANEL_EVENT_LOG_RECORD, "x", 0);
    QTest::qWait(20);
    EXPECT_EQ(counter.count, 7);
    main->removeEventFilter(&counter);
}

TEST_F(PanelEvents, ConfigurationModeGrantedOpensTheEditorAndRefusedSaysSo) {
    Connect();
    bool opened = false;
    WhenShown([] { return FindShown<CConfigModeDlg>(); },
              [&](QWidget* w) {
                  opened = true;
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    main->m_bConfigModeAsked = true;  // as the Configuration button leaves it
    OnPanelEvent(PANEL_EVENT_CONFIG_ENABLED, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return opened && ActiveConfigModeDlg == nullptr; }));
    main->m_bConfigModeAsked = true;
    OnPanelEvent(PANEL_EVENT_CONFIG_REJECTED, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 1; }));
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("System cannot enter to the programming mode now!\r\n"));
    EXPECT_FALSE(main->m_bConfigModeAsked) << "the refusal ended the request";

    // Answers once no request waits for them (it has ended): no window, no box.
    opened = false;
    WhenShown([] { return FindShown<CConfigModeDlg>(); },
              [&](QWidget* w) {
                  opened = true;
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    OnPanelEvent(PANEL_EVENT_CONFIG_REJECTED, nullptr, 0);
    OnPanelEvent(PANEL_EVENT_CONFIG_ENABLED, nullptr, 0);
    QTest::qWait(100);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    DropPendingWaits();
}

TEST_F(PanelEvents, ALostLinkWarnsAndDisconnects) {
    Connect();
    OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("Remote access disconnected"));
    EXPECT_EQ(box.caption, QStringLiteral("Warning!"));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.style & (MB_ICONMASK | MB_SETFOREGROUND), MB_ICONERROR | MB_SETFOREGROUND);
    EXPECT_EQ(Fake().disconnects, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta ver. %1").arg(GetVersionTexts(0, 0)));
    // Already disconnected: the warning shows and nothing else happens.
    OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 2; }));
    QTest::qWait(20);
    EXPECT_EQ(Fake().disconnects, 1);
    EXPECT_EQ(FindShown<CConnectDlg>(), nullptr);
}

// The warning adds the cause the library named as it reported the loss (a line gone silent,
// which the program's tests cannot make the real library find in less than 45 s), even when
// another call set another error before the window handled the event.
TEST_F(PanelEvents, ALostLinksWarningNamesTheCauseGivenAtTheLoss) {
    Connect();
    Fake().errorCode = LINK_ERROR_LINK_LOST;
    Fake().errorText = "Connection to control panel was lost! (nothing received for 45 s)";
    OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
    Fake().errorCode = LINK_ERROR_SEND;
    Fake().errorText = "Communication error: cannot send! (/dev/ttyUSB0: Input/output error)";
    ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("Remote access disconnected (nothing received for 45 s)"));
    SaveBoxPicture(boxes.Boxes()[0], QStringLiteral("box_lost_link_silent_line"));
    // A loss the library gave no cause for, and an error that is not the loss's: the
    // program's text alone.
    Fake().errorCode = LINK_ERROR_LINK_LOST;
    Fake().errorText = "Connection to control panel was lost!";
    OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
    Fake().errorCode = LINK_ERROR_SEND;
    OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 3; }));
    EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("Remote access disconnected"));
    EXPECT_EQ(boxes.Boxes()[2].text, QStringLiteral("Remote access disconnected"));
}

TEST_F(PanelEvents, ALostLinkWhileTheMonitorRunsClosesItAndTheWindowComesBackAfter) {
    Connect();
    bool hiddenDuringBox = false;
    boxes.onShow = [&](const MessageBoxRequest&) { hiddenDuringBox = !main->isVisible(); };
    InMonitor([](CMonitorDlg* monitor) {
        OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0);
        EXPECT_TRUE(WaitFor([&] { return !monitor->isVisible(); }));
    });
    // The monitor ran until the disconnect closed it.
    EXPECT_TRUE(hiddenDuringBox);
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(PanelEvents, EventsWithoutAMainWindowAreDropped) {
    SetPanelEventWindow(nullptr);
    EXPECT_EQ(OnPanelEvent(PANEL_EVENT_CONNECTION_LOST, nullptr, 0), 0);
    EXPECT_EQ(OnPanelEvent(PANEL_EVENT_STATE_CHANGED, nullptr, 0), 0);
    QTest::qWait(20);
    EXPECT_TRUE(boxes.Boxes().empty());
    SetPanelEventWindow(main.get());
    // The state change dropped then does not hold back the next one.
    PanelEventCounter counter;
    main->installEventFilter(&counter);
    OnPanelEvent(PANEL_EVENT_STATE_CHANGED, nullptr, 0);
    QTest::qWait(20);
    EXPECT_EQ(counter.count, 1);
    main->removeEventFilter(&counter);
}
