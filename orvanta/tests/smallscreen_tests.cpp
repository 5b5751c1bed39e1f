// The program on a 1024 x 768 screen with the places a 1600 x 1000 screen stored: the main
// window, the log-in box, the monitor and the editor each lie wholly on the screen, and so
// does a box centred on a window the user dragged partly off it. The program of these tests
// runs on an offscreen screen of that size (smallscreen.json).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <vector>

#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/monitordlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/linkfixture.h"

namespace {

const QRect kScreen(0, 0, 1024, 768);
constexpr int kAdministrator = 1;
const QString kPassword = QStringLiteral("admin");

void StorePlace(const char* prefix, int x, int y) {
    const QString key = QLatin1String(prefix) + QStringLiteral("Position ");
    WriteProfileInt(kProfileSection, key + QLatin1Char('X'), x);
    WriteProfileInt(kProfileSection, key + QLatin1Char('Y'), y);
}

// The window's frame lies wholly on the screen's available area.
::testing::AssertionResult OnTheScreen(const QWidget* window) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (window->isVisible() && area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window->metaObject()->className() << (window->isVisible() ? "" : " (hidden)")
           << " at " << frame.x() << "," << frame.y() << " size " << frame.width() << "x"
           << frame.height() << " on " << area.width() << "x" << area.height();
}

// A picture of the whole screen with the windows, bottom one first, where they stand; what
// lies off the screen is cut off, as the user sees it.
void SaveScreenPicture(const std::vector<QWidget*>& windows, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVANTA_TEST_PICTURES");
    if (folder.isEmpty())
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x50, 0x70));
    QPainter painter(&picture);
    for (QWidget* w : windows) {
        painter.fillRect(w->frameGeometry().translated(-screen.topLeft()), Qt::black);
        painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
    }
    painter.end();
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class SmallScreen : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        // On any other screen these cases would prove nothing.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), kScreen);
        MonitorWaits().logMs = 1500;
    }
    void TearDown() override {
        MonitorWaits() = MonitorWaitTimes{};
        MainWindowLinkTest::TearDown();
    }
};

TEST_F(SmallScreen, PlacesStoredOnALargerScreenAreHeldOnThisOne) {
    StorePlace("", 800, 400);
    StorePlace("Monitor ", 700, 300);
    StartPanel();
    OpenMainWindow(kAdministrator, kPassword, [&](CLogInDlg* login) {
        SaveScreenPicture({main.get(), login}, QStringLiteral("smallscreen_login"));
        EXPECT_TRUE(OnTheScreen(main.get()));
        EXPECT_TRUE(OnTheScreen(login));
    });
    SaveScreenPicture({main.get()}, QStringLiteral("smallscreen_main"));
    EXPECT_TRUE(OnTheScreen(main.get()));
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    InMonitor(
        [&](CMonitorDlg* monitor) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor));
            EXPECT_TRUE(MonitorLogWaitEnded(monitor));
            monitor->repaint();
            SaveScreenPicture({monitor}, QStringLiteral("smallscreen_monitor"));
            EXPECT_TRUE(OnTheScreen(monitor));
        },
        60000);
    // The main window comes back from under the monitor on the screen too.
    EXPECT_TRUE(OnTheScreen(main.get()));
}

TEST_F(SmallScreen, AnEditorPlacedAndSizedOnALargerScreenIsHeldOnThisOne) {
    StorePlace("Config ", 800, 400);
    WriteProfileInt(kProfileSection, QStringLiteral("Config Size X"), 1200);
    WriteProfileInt(kProfileSection, QStringLiteral("Config Size Y"), 900);
    OpenMainWindow(kAdministrator, kPassword);
    // Without a link the Administrator's Configuration opens the editor at once.
    InConfigMode([&](CConfigModeDlg* editor) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        SaveScreenPicture({editor}, QStringLiteral("smallscreen_editor"));
        EXPECT_TRUE(OnTheScreen(editor));
        QTest::keyClick(editor, Qt::Key_Escape);
    });
}

TEST_F(SmallScreen, ALogInBoxOverAWindowDraggedPartlyOffStaysOnTheScreen) {
    OpenMainWindow(kAdministrator, kPassword);
    // Dragged left and down: the change-user button is still on the screen, the window's
    // centre near the bottom edge.
    main->move(-300, 400);
    QCoreApplication::processEvents();
    bool seen = false;
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget* login) {
                  seen = true;
                  SaveScreenPicture({main.get(), login},
                                    QStringLiteral("smallscreen_login_over_dragged_window"));
                  EXPECT_TRUE(OnTheScreen(login));
                  QTest::keyClick(login, Qt::Key_Escape);
              });
    ClickButton(kButtonChangeUser);
    ASSERT_TRUE(WaitFor([&] { return seen && !FindShown<CLogInDlg>(); }));
}

// A box that comes up on its own, without a window that asked for it, opens over the program's
// window, not at the middle of the screen: the link lost while the monitor runs, and while
// only the main window shows, each placed away from the screen's middle.
class LostLinkBox : public SmallScreen {
protected:
    struct Shown {
        QRect box;
        QWidget* owner = nullptr;
    };
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SmallScreen::SetUp());
        StorePlace("", 0, 0);
        StorePlace("Monitor ", 220, 160);
        StartPanel();
        // The boxes come up for real: each is pictured with its owner, and its OK clicked.
        m_recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            WhenShown(
                [] { return FindShown<QMessageBox>(); },
                [this](QWidget* box) {
                    shown.push_back({box->frameGeometry(), box->parentWidget()});
                    SaveScreenPicture(
                        {box->parentWidget() ? box->parentWidget() : main.get(), box},
                        QStringLiteral("smallscreen_lost_link_box_%1")
                            .arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
                    QTest::mouseClick(static_cast<QMessageBox*>(box)->button(QMessageBox::Ok),
                                      Qt::LeftButton);
                });
            return ShowRealBox(r);
        });
    }
    void TearDown() override {
        SetMessageBoxHook(std::move(m_recorder));
        SmallScreen::TearDown();
    }
    // The one box shown is centred over the window, whose window it is.
    void ExpectOneBoxOver(const QWidget* window) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].owner, window);
        const QPoint off = shown[0].box.center() - window->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4)
            << "the box at " << shown[0].box.x() << "," << shown[0].box.y();
    }

    std::vector<Shown> shown;

private:
    MessageBoxHook m_recorder;
};

TEST_F(LostLinkBox, OpensOverTheMonitor) {
    ConnectAsAdministrator();
    InMonitor([&](CMonitorDlg* monitor) {
        ASSERT_EQ(monitor->pos(), QPoint(220, 160));
        ASSERT_TRUE(MonitorLogWaitEnded(monitor));
        panel->Hangup();
        ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }, 10000));
        ExpectOneBoxOver(monitor);
        EXPECT_TRUE(WaitFor([&] { return !monitor->isVisible(); }, 10000));
    });
    EXPECT_TRUE(WaitFor([&] { return !main->m_bConnected; }));
}

TEST_F(LostLinkBox, OpensOverTheMainWindow) {
    ConnectAsAdministrator();
    ASSERT_EQ(main->pos(), QPoint(0, 0));
    panel->Hangup();
    ASSERT_TRUE(WaitFor([&] { return !shown.empty() && !main->m_bConnected; }, 10000));
    ExpectOneBoxOver(main.get());
}

}  // namespace
