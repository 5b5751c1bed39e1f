// A camera PIR's picture by keys alone, against the lived-in panel: the monitor's camera button
// reached with Tab, its camera chosen in the menu that Enter offers, the viewer's Save reached
// with Tab and pressed with Enter, the name typed into the save dialog; Esc closes the viewer,
// which hands the keys back to the camera button, and the monitor, which hands them back to
// the main window's Monitor.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/keyboardroad.h"
#include "testing/panelsim/livedinpanel.h"

namespace monitorlink {
namespace {

using namespace std::chrono_literals;

class CameraPictureByKeys : public KeyboardRoadTest {};

TEST_F(CameraPictureByKeys, FetchedFromTheLivedInPanelAndSaved) {
    StartPanel();
    panelsim::LivedInPanel lived(*panel, *commands, *pictures, 3600s);
    BoxesByKeys keyed;
    ASSERT_NO_FATAL_FAILURE(OpenMainWindowByKeys(1, QStringLiteral("admin"), QStringLiteral("keys_login")));
    ASSERT_NO_FATAL_FAILURE(ConnectByKeys(QStringLiteral("1234")))
        << keyed.Texts().join('|').toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("yard.jpg"));
    QByteArray shown;
    ASSERT_TRUE(TabToButton(IDC_MONITOR));
    ASSERT_TRUE(EnterOpens<CMonitorDlg>(
        [&](CMonitorDlg* m) {
            ASSERT_TRUE(MonitorLogWaitEnded(m));
            ASSERT_TRUE(TakesTheKeys(m));
            const int camera = MonitorButtons[kCameraRow].command;
            ASSERT_TRUE(TabUntil([&] { return m->KeyboardFocusedButton() == camera; }));
            bool viewed = false;
            WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                      [&](QWidget* w) {
                          viewed = true;
                          auto* v = static_cast<CShowPicruresDlg*>(w);
                          if (!TakesTheKeys(v))
                              return;
                          EXPECT_EQ(v->windowTitle(),
                                    QStringLiteral("Pictures from Camera PIR (Yard camera)"));
                          shown = FileBytes(v->m_strFileFormat);
                          ASSERT_TRUE(PressKey(Qt::Key_Tab));
                          ASSERT_EQ(v->KeyboardFocusedButton(), IDC_PICTURE_SAVE);
                          SavePictureWithCaption(v, QStringLiteral("keys_viewer_on_save"));
                          bool asked = false;
                          TypeIntoNextFileDialog(target, QStringLiteral("keys_viewer_save_dialog"),
                                                 false, &asked);
                          ASSERT_TRUE(PressKey(Qt::Key_Return));
                          ASSERT_TRUE(WaitFor([&] { return asked && QFileInfo::exists(target); }));
                          // Back from the dialog the keys are on Save; Esc closes the viewer.
                          ASSERT_TRUE(TakesTheKeys(v));
                          EXPECT_TRUE(WaitFor(
                              [&] { return v->KeyboardFocusedButton() == IDC_PICTURE_SAVE; }));
                          EXPECT_TRUE(PressKey(Qt::Key_Escape));
                      });
            QStringList offered;
            KeysInNextMenu({Qt::Key_Down, Qt::Key_Return}, &offered,
                           QStringLiteral("keys_monitor_camera_menu"));
            // The request waits for the picture within the key's handling; the viewer follows.
            ASSERT_TRUE(PressKey(Qt::Key_Return));
            EXPECT_EQ(offered, QStringList{QStringLiteral("Yard camera")});
            ASSERT_TRUE(WaitFor([&] { return viewed && !FindShown<CShowPicruresDlg>(); }, 30000));
            ASSERT_TRUE(TakesTheKeys(m));
            EXPECT_TRUE(WaitFor([&] { return m->KeyboardFocusedButton() == camera; }));
            SavePictureWithCaption(m, QStringLiteral("keys_monitor_after_viewer"));
            for (int i = 0; i < 3 && m->isVisible(); ++i) {
                EXPECT_TRUE(PressKey(Qt::Key_Escape));
                QCoreApplication::processEvents();
            }
        },
        60000));
    // Back in the main window the keys are on Monitor, which shows them.
    ASSERT_TRUE(TakesTheKeys(main.get()));
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_MONITOR; }));
    SavePictureWithCaption(main.get(), QStringLiteral("keys_main_after_monitor"));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(FileBytes(target), shown);
    EXPECT_TRUE(keyed.Texts().isEmpty()) << keyed.Texts().join('|').toStdString();
}

}  // namespace
}  // namespace monitorlink
