// The monitor at a lost link, as a user meets it: a question the monitor asked, or a save
// dialog it opened, is up when the panel's line hangs up. The monitor closes, and the window
// it opened closes with it as if cancelled: the question sends nothing, the save writes
// nothing, and no window of the monitor is left alone on the screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "orvanta/interfacetexts.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/orvanta.h"
#include "paneldata/fields.h"
#include "testing/panelsim/panelpictures.h"

namespace monitorlink {
namespace {

namespace cf = paneldata::cfg;
namespace ek = paneldata::evt_keypad;

constexpr int kQuestionCaption = 76;  // "Confirmation" of the monitor's questions
constexpr int kCameraZone = 2;        // zone 3

class MonitorLostLink : public MonitorLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MonitorLinkTest::SetUp());
        ASSERT_TRUE(folder.isValid());
        // The monitor's questions are real boxes the user answers; every other box (the lost
        // link's warning) goes to the recorder.
        recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            if ((r.style & MB_TYPEMASK) != MB_YESNO || r.caption != InterfaceText(kQuestionCaption))
                return recorder(r);
            answers.push_back(ShowRealBox(r));
            return answers.back();
        });
        StartPanel();
        pictures->SetCamera(kCameraZone, panelsim::SmallJpeg(3000), 700);
        ConnectAsAdministrator();
    }
    void TearDown() override {
        DropPendingWaits();
        SetMessageBoxHook(std::move(recorder));
        MonitorLinkTest::TearDown();
    }
    // Once the window find finds shows over the monitor: its picture, then the line hangs up.
    // When the window is still up after the monitor has closed, the test fails and the window
    // is answered as the user left alone with it would: Yes, or a file chosen and saved.
    void HangUpUnder(CMonitorDlg& m, const std::function<QWidget*()>& find,
                     const QString& picture) {
        WhenShown(find, [this, &m, picture](QWidget* w) {
            shown = true;
            SavePictureWithCaption(w, picture);
            // Under a real box every box is real: the lost link's warning goes to the
            // recorder again.
            SetMessageBoxHook(recorder);
            panel->Hangup();
            EXPECT_TRUE(WaitFor([&] { return !m.isVisible(); }, 20000));
            if (!w->isVisible())
                return;
            ADD_FAILURE() << w->metaObject()->className() << " outlived the monitor";
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->selectFile(target);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
    }
    // The bypass requests the panel received.
    int BypassRequests() const {
        int n = 0;
        for (const panelsim::SimFrame& f : panel->Received())
            n += f.structure == ek::kNo && f.offset >= ek::Bypass_Zone_Request_Event &&
                 f.offset < ek::Bypass_Group_Request_Event;
        return n;
    }
    // The program after the hang-up: disconnected, no monitor, and only the warning shown.
    void ExpectDisconnected() {
        EXPECT_TRUE(shown);
        EXPECT_TRUE(WaitFor([this] { return !main->m_bConnected && !main->IsLinkBusy(); }));
        EXPECT_EQ(g_pMonitorDlg, nullptr);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();
        EXPECT_EQ(boxes.Boxes()[0].text, HungUpWarning(panel->devicePath()));
        EXPECT_EQ(FileNames(folder.path()), QString());
    }

    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved"));
    MessageBoxHook recorder;
    std::vector<int> answers;
    bool shown = false;
};

TEST_F(MonitorLostLink, TheBypassQuestionEndsAsNoAndNothingIsSent) {
    InMonitor([&](CMonitorDlg& m) {
        ClickMonitorButton(m, kBypassRow);
        HangUpUnder(
            m,
            []() -> QWidget* {
                auto* box = FindShown<QMessageBox>();
                return box && box->text().contains(QLatin1String("bypass")) ? box : nullptr;
            },
            QStringLiteral("monitor_lostlink_bypass_question"));
        ASSERT_TRUE(ClickTipLink(m, "zbp2"));
    });
    ExpectDisconnected();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0], IDYES);
    EXPECT_EQ(BypassRequests(), 0);
}

TEST_F(MonitorLostLink, TheMemoryLogSaveDialogEndsAsCancelled) {
    InMonitor([&](CMonitorDlg& m) {
        HangUpUnder(
            m, [] { return FindShown<QFileDialog>(); },
            QStringLiteral("monitor_lostlink_log_save_dialog"));
        ChooseSaveMemoryLog(m);
    });
    ExpectDisconnected();
}

TEST_F(MonitorLostLink, ThePictureSaveDialogAndItsViewerEndAsCancelled) {
    SetPanelName(cf::zone_name + 16 * kCameraZone, "Gate cam");
    bool viewerOutlived = false;
    InMonitor([&](CMonitorDlg& m) {
        HangUpUnder(
            m, [] { return FindShown<QFileDialog>(); },
            QStringLiteral("monitor_lostlink_picture_save_dialog"));
        WhenShown(
            [] { return FindShown<CShowPicruresDlg>(); },
            [&](QWidget* w) {
                auto* viewer = static_cast<CShowPicruresDlg*>(w);
                SavePicture(viewer, QStringLiteral("monitor_lostlink_viewer"));
                const CRect save = viewer->GetButtonRect(0);
                QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(save.left + 9, save.top + 9));
                // The click's command opens the save dialog, whose wait hangs up.
                viewerOutlived = !WaitFor([&] { return shown && !viewer->isVisible(); }, 20000);
                if (viewerOutlived)
                    QTest::keyClick(viewer, Qt::Key_Escape);
            });
        ClickMonitorButton(m, kCameraRow);
        ASSERT_TRUE(ClickTipLink(m, "zgp2"));
        EXPECT_TRUE(WaitFor([&] { return shown && !m.isVisible(); }, 20000));
    });
    ExpectDisconnected();
    EXPECT_FALSE(viewerOutlived);
}

}  // namespace
}  // namespace monitorlink
