// The monitor while it waits for a slow panel, used as an impatient user uses it: the real link
// library against the panel simulator, the panel holding its answer back. During the panel
// information request no click, key or close acts; during the camera picture wait a key on a
// focused button starts nothing, as a click does not. Once the answer comes the monitor works
// as before. A request that another user of the library in the program's process has waiting
// is named as the cause when the information button cannot ask.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <thread>

#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/heldframes.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"

namespace monitorlink {
namespace {

namespace ek = paneldata::evt_keypad;

constexpr int kInfoRow = 4;

bool IsInfoRequest(const panelsim::SimFrame& f) {
    return f.structure == ek::kNo && f.offset == ek::Full_Panel_Info_Request_Event &&
           f.count == panelsim::kSetBits;
}

bool WaitCursorShown() {
    return QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

class MonitorBusyWaits : public MonitorLinkTest {
protected:
    size_t ChimeRequests() const {
        size_t n = 0;
        for (uint32_t mask : RequestsAt(ek::kNo, ek::Chime_Request_Event))
            n += (mask >> ek::Chime_Request_Event_Bit & 1u) != 0;
        return n;
    }
    size_t InfoRequests() const {
        return RequestsAt(ek::kNo, ek::Full_Panel_Info_Request_Event).size();
    }
};

TEST_F(MonitorBusyWaits, ThePanelInformationRequestTakesNoInputUntilThePanelAnswers) {
    StartPanel();
    ConnectAsAdministrator();
    HeldFrames held(*panel, IsInfoRequest);
    InMonitor([&](CMonitorDlg& m) {
        bool tried = false;
        WhenShown([&]() -> QWidget* { return held.Held() > 0 ? &m : nullptr; },
                  [&](QWidget*) {
                      tried = true;
                      EXPECT_TRUE(WaitCursorShown());
                      SavePicture(&m, QStringLiteral("monitor_info_request_waiting"));
                      // Another button, Esc and the close box.
                      ClickMonitorButton(m, kChimeRow);
                      QTest::keyClick(m.focusWidget() ? m.focusWidget() : &m, Qt::Key_Escape);
                      m.close();
                      QTest::qWait(300);
                      EXPECT_TRUE(m.isVisible());
                      EXPECT_FALSE(m.IsEnded());
                      EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
                      EXPECT_EQ(ChimeRequests(), 0u);
                      EXPECT_EQ(InfoRequests(), 1u);
                      held.Release();
                  });
        ClickMonitorButton(m, kInfoRow);
        ASSERT_TRUE(tried);
        // The panel's answer is shown, and the monitor takes input again.
        ASSERT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();
        EXPECT_TRUE(boxes.Boxes()[0].text.contains(QLatin1String("Serial # : 123456789")))
            << BoxTexts();
        EXPECT_FALSE(WaitCursorShown());
        boxes.Answer(IDNO);
        ClickMonitorButton(m, kChimeRow);
        ASSERT_EQ(boxes.Boxes().size(), 2u) << BoxTexts();
        EXPECT_EQ(boxes.Boxes()[1].text, QStringLiteral("Do You wish to toggle chime state?"));
    });
    EXPECT_EQ(ChimeRequests(), 0u);
}

TEST_F(MonitorBusyWaits, ReturnAndSpaceOnAFocusedButtonStartNothingDuringThePictureWait) {
    StartPanel();
    pictures->SetCamera(2, panelsim::SmallJpeg(3000), 700);
    ConnectAsAdministrator();
    pictures->HoldAfter(1);
    bool viewed = false;
    InMonitor([&](CMonitorDlg& m) {
        WhenShown([] { return FindShown<CWaitDlg>(); },
                  [&](QWidget* box) {
                      SavePicture(box, QStringLiteral("monitor_keys_picture_wait_box"));
                      // Tab from the grid to the information button, as a user goes there.
                      m.GetDlgItem(IDC_GRID_HOLDER)->setFocus();
                      for (int i = 0; i <= kInfoRow; ++i)
                          QTest::keyClick(m.focusWidget(), Qt::Key_Tab);
                      ASSERT_EQ(m.focusWidget(), m.GetDlgItem(IDC_PANEL_INFO_BUTTON));
                      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                          SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Space");
                          QTest::keyClick(m.focusWidget(), key);
                          QTest::qWait(300);
                          EXPECT_EQ(InfoRequests(), 0u);
                          EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
                          EXPECT_EQ(g_pMonitorWaitDlg, box);
                      }
                      SavePicture(&m, QStringLiteral("monitor_keys_during_picture_wait"));
                      EXPECT_TRUE(pictures->SendHeldParts());
                  });
        WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                  [&](QWidget* w) {
                      viewed = true;
                      static_cast<CShowPicruresDlg*>(w)->EndDialog(IDCANCEL);
                  });
        ClickMonitorButton(m, kCameraRow);
        ASSERT_TRUE(ClickTipLink(m, "zgp2"));
        EXPECT_TRUE(WaitFor([&] { return viewed; }, 20000));
    });
    EXPECT_EQ(InfoRequests(), 0u);
}

// Another thread of the process (a service beside the program) waits for the panel's battery
// answer: the information button is refused at once, and its box names that cause rather than
// a panel that did not answer.
TEST_F(MonitorBusyWaits, TheInformationBoxSaysWhenAnotherRequestWaits) {
    StartPanel();
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg& m) {
        info->SetAnswering(false);
        std::thread other([] {
            char text[32];
            Link().GetBatteryVoltage(text, sizeof text, 3);
        });
        const auto batteryRequested = [&] {
            for (uint32_t mask : RequestsAt(ek::kNo, ek::Battery_Voltage_Request_Event))
                if (mask >> ek::Battery_Voltage_Request_Event_Bit & 1u)
                    return true;
            return false;
        };
        EXPECT_TRUE(WaitFor(batteryRequested));
        ClickMonitorButton(m, kInfoRow);
        EXPECT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }));
        other.join();
        ASSERT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();
        const MessageBoxRequest box = boxes.Boxes()[0];
        EXPECT_EQ(box.text, QStringLiteral("Another request is waiting for the control panel's answer!"));
        EXPECT_EQ(box.caption, QStringLiteral("Get Full Panel Information"));
        SaveBoxPicture(box, QStringLiteral("monitor_info_busy_box"));
        EXPECT_EQ(InfoRequests(), 0u);
    });
}

}  // namespace
}  // namespace monitorlink
