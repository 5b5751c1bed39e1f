// Configuration requests the panel is slow to answer or never answers, with the real link
// library against the panel simulator. While the request waits for the panel's answer the
// program shows its wait box with Cancel, and a press of Configuration meanwhile asks no code
// and sends no request. The user may give the wait up with Cancel; a panel that does not answer
// within the link's answer wait is taken as refusing, and the user is told. An answer that
// comes after either opens nothing, and Configuration works again: the next answer opens one
// window, the wizard for a Technician and the editor for an Administrator. Esc and the close
// request give the wait up as Cancel does, and only once Cancel is usable. A grant the panel
// repeats while that window is open opens no second one. Over a slow network the panel's grant,
// which comes long after the library's keypad has stopped waiting, opens the wizard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectdlg.h"
#include "orvanta/connectroad.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/heldframes.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/utilitydialogs.h"
#include "orvanta/wizard/wizardbasedlg.h"
#include "paneldata/fields.h"
#include "testing/panelsim/delayproxy.h"
#include "testing/panelsim/relayserver.h"

namespace {

namespace erk = paneldata::evt_remote_keypad;
namespace ep = paneldata::evt_panel;

constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

bool IsConfigRequest(const panelsim::SimFrame& f) {
    return f.structure == erk::kNo && f.offset == erk::Flags && f.count == panelsim::kSetBits &&
           (f.value() >> erk::Remote_Keypad_Config_Request_Event_Bit & 1u) != 0;
}

// The configuration windows on the screen: wizard pages and editors.
std::vector<QWidget*> ConfigWindows() {
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((qobject_cast<CWizardBaseDlg*>(w) || qobject_cast<CConfigModeDlg*>(w)) &&
            w->isVisible())
            shown.push_back(w);
    return shown;
}

struct UserCase {
    const char* name;
    int row;
    const char* password;
};

void PrintTo(const UserCase& c, std::ostream* out) {
    *out << c.name;
}

bool IsConfigExit(const panelsim::SimFrame& f) {
    return f.structure == 17 && f.offset == 172;
}

class ConfigRequest : public MainWindowLinkTest {
protected:
    // The panel grants configuration mode of its own accord.
    void Grant() {
        panel->SendWord(ep::kNo, uint16_t(ep::Remote_Config_Enable_Event), panelsim::kSetBits,
                        1u << ep::Remote_Config_Enable_Event_Bit);
    }
    // Frames of the kind the panel received since it last cleared them; the user-interface
    // thread goes on meanwhile.
    size_t Received(bool (*kind)(const panelsim::SimFrame&)) const {
        const std::vector<panelsim::SimFrame> frames = panel->Received();
        return size_t(std::count_if(frames.begin(), frames.end(), kind));
    }
    // Presses Configuration, the codes typed; wait runs while the request's wait box shows and
    // gives the wait up. Returns once the box has gone and the request has ended, no other box
    // having come.
    void GiveTheWaitUp(const std::function<void(QPointer<CWaitDlg>)>& wait) {
        bool gaveUp = false;
        WhenShown([] { return FindShown<CWaitDlg>(); }, [&](QWidget* w) {
            wait(static_cast<CWaitDlg*>(w));
            gaveUp = true;
        });
        AnswerCodePrompts({kInstaller, kUser});
        ClickButton(kButtonConfig);
        ASSERT_TRUE(
            WaitFor([&] { return gaveUp && !FindShown<CWaitDlg>() && !main->IsLinkBusy(); }, 20000));
        EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
    }
};

class ConfigRequestWait : public ConfigRequest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(ConfigRequestWait, TheWaitBoxShowsTheRequestPendingAndCancelGivesItUp) {
    const UserCase& c = GetParam();
    const QString prefix = QStringLiteral("configrequest_%1").arg(QLatin1String(c.name));
    StartPanel({}, kInstaller, kUser);
    HeldFrames held(*panel, IsConfigRequest);
    OpenMainWindow(c.row, QString::fromLatin1(c.password));
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    // While the request waits the user sees it, presses Configuration again and, once Cancel
    // is usable, gives the wait up. The program's wait runs its own event loop: what the user
    // does meanwhile runs from a timer.
    int prompts = 0;
    ASSERT_NO_FATAL_FAILURE(GiveTheWaitUp([&](QPointer<CWaitDlg> box) {
        SavePicture(box, prefix + QStringLiteral("_waitbox"));
        EXPECT_EQ(box->GetDlgItemText(IDC_WAIT_TEXT),
                  QStringLiteral("Request in progress. Please wait..."));
        QWidget* cancel = box->GetDlgItem(IDCANCEL);
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return held.Held() == 1; }));

        // The second press, as an impatient user makes it: no code is asked, nothing is sent.
        AnswerCodePrompts({kInstaller, kUser}, [&](CEnterPass*, int) { ++prompts; });
        ClickButton(kButtonConfig);
        QTest::qWait(100);
        SavePictureWithCaption(main.get(), prefix + QStringLiteral("_waiting"));
        EXPECT_EQ(prompts, 0);
        EXPECT_EQ(DropPendingWaits(), 2);
        EXPECT_EQ(held.Held(), 1u);

        // Long after the library's keypad has stopped waiting, the request still waits.
        EXPECT_TRUE(WaitFor([&] { return box && cancel->isEnabled(); }, 8000));
        EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
        if (box)
            QTest::mouseClick(cancel, Qt::LeftButton);
    }));

    // The panel's grant comes after that: it opens no window (one that opens is closed at
    // once, so that the test goes on), and the mode is left.
    bool lateWindow = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : ConfigWindows()) {
            lateWindow = true;
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
    closer.start(5);
    panel->ClearReceived();
    held.Release();
    EXPECT_TRUE(WaitFor([&] { return Received(IsConfigExit) == 1 && ConfigWindows().empty(); }));
    closer.stop();
    ASSERT_FALSE(lateWindow) << "the late grant opened a window";
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();

    // Configuration works again. Once the panel answers, the windows are counted all the
    // time; while the first is open the panel grants once more, then every window is closed
    // with Esc.
    size_t most = 0;
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::vector<QWidget*> shown = ConfigWindows();
        most = std::max(most, shown.size());
        if (done)
            for (QWidget* w : shown) QTest::keyClick(w, Qt::Key_Escape);
    });
    watch.start(5);
    WhenShown([] { return ConfigWindows().empty() ? nullptr : ConfigWindows().front(); },
              [&](QWidget* window) {
                  SavePictureWithCaption(window, prefix + QStringLiteral("_window"));
                  QTimer::singleShot(300, [&] {
                      Grant();
                      QTimer::singleShot(600, [&] { done = true; });
                  });
              });
    panel->ClearReceived();
    prompts = 0;
    AnswerCodePrompts({kInstaller, kUser}, [&](CEnterPass*, int) { ++prompts; });
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return done && ConfigWindows().empty(); }, 20000));
    watch.stop();
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(Received(IsConfigRequest), 1u);
    EXPECT_EQ(most, 1u);
    EXPECT_TRUE(WaitForConfigModeExit());
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
}

INSTANTIATE_TEST_SUITE_P(ByUserType, ConfigRequestWait,
                         ::testing::Values(UserCase{"wizard", 0, ""},
                                           UserCase{"editor", 1, "admin"}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the user ends the wait once Cancel is usable: Esc, or the close request a window manager
// sends (Alt+F4 or its close button).
enum class WaitEnd { kEscape, kCloseRequest };

struct WaitEndCase {
    const char* name;
    WaitEnd end;
};

void PrintTo(const WaitEndCase& c, std::ostream* out) {
    *out << c.name;
}

void EndTheWait(QWidget* box, WaitEnd end) {
    if (end == WaitEnd::kEscape)
        QTest::keyClick(box, Qt::Key_Escape);
    else
        SendCloseRequest(box);
}

class ConfigRequestWaitEnd : public ConfigRequest,
                             public ::testing::WithParamInterface<WaitEndCase> {};

// Esc and the close request do what Cancel does, and only once Cancel is usable: before that
// the box stays and the request still waits; after it, the way given gives the wait up.
TEST_P(ConfigRequestWaitEnd, EscAndTheCloseRequestGiveTheWaitUpOnlyOnceCancelIsUsable) {
    const WaitEndCase& c = GetParam();
    const QString prefix = QStringLiteral("configrequest_waitend_%1").arg(QLatin1String(c.name));
    StartPanel({}, kInstaller, kUser);
    HeldFrames held(*panel, IsConfigRequest);
    OpenMainWindow(0, QString());
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    ASSERT_NO_FATAL_FAILURE(GiveTheWaitUp([&](QPointer<CWaitDlg> box) {
        QWidget* cancel = box->GetDlgItem(IDCANCEL);
        EXPECT_TRUE(WaitFor([&] { return held.Held() == 1; }));
        // Both ways while Cancel is still disabled: nothing.
        ASSERT_FALSE(cancel->isEnabled());
        for (WaitEnd early : {WaitEnd::kEscape, WaitEnd::kCloseRequest}) {
            SCOPED_TRACE(early == WaitEnd::kEscape ? "Esc" : "close request");
            EndTheWait(box, early);
            QTest::qWait(100);
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->isVisible());
            EXPECT_FALSE(WaitBoxCancelled);
            WaitBoxCancelled = false;
        }
        EXPECT_FALSE(cancel->isEnabled()) << "the early tries took too long to be early";
        SavePicture(box, prefix + QStringLiteral("_early"));
        // Once Cancel is usable, the way of the case ends the wait.
        ASSERT_TRUE(WaitFor([&] { return box && cancel->isEnabled(); }, 8000));
        SavePicture(box, prefix + QStringLiteral("_usable"));
        EndTheWait(box, c.end);
        EXPECT_TRUE(WaitBoxCancelled);
    }));
    EXPECT_TRUE(ConfigWindows().empty());
    EXPECT_EQ(held.Held(), 1u) << "the panel has not answered";
}

INSTANTIATE_TEST_SUITE_P(ByWay, ConfigRequestWaitEnd,
                         ::testing::Values(WaitEndCase{"escape", WaitEnd::kEscape},
                                           WaitEndCase{"close_request", WaitEnd::kCloseRequest}),
                         [](const auto& info) { return std::string(info.param.name); });

// A panel that never answers the request (the request lost on the way): the wait box shows
// until the link's answer wait has run out, then the refusal's box comes, once. A grant after
// it opens nothing, and the next request reaches the panel and, answered, opens the editor.
TEST_F(ConfigRequest, ARequestThePanelNeverAnswersIsToldAndConfigurationWorksAgain) {
    panelsim::SimulatorOptions options;
    options.answerConfigurationRequests = false;
    StartPanel(options, kInstaller, kUser);
    ConnectAsAdministrator();
    // The box as the user sees it, answered with a click on OK.
    std::vector<MessageBoxRequest> shown;
    bool waitBoxWithTheRefusal = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point waitShown{}, refused{};
    MessageBoxHook recorder = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        refused = Clock::now();
        waitBoxWithTheRefusal = waitBoxWithTheRefusal || FindShown<CWaitDlg>();
        ClickInNextQuestion(QMessageBox::Ok, QStringLiteral("configrequest_noanswer_box"));
        return ShowRealBox(r);
    });
    panel->ClearReceived();
    AnswerCodePrompts({kInstaller, kUser}, [](CEnterPass* prompt, int n) {
        if (n == 1)
            SavePictureWithCaption(prompt, QStringLiteral("configrequest_noanswer_code"));
    });
    WhenShown([] { return FindShown<CWaitDlg>(); }, [&](QWidget* box) {
        waitShown = Clock::now();
        SavePicture(box, QStringLiteral("configrequest_noanswer_waitbox"));
    });
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }, 20000)) << "no answer, no box";
    EXPECT_EQ(Received(IsConfigRequest), 1u);
    EXPECT_NE(waitShown, Clock::time_point{}) << "no wait box";
    EXPECT_GE(refused - waitShown, std::chrono::milliseconds(9500))
        << "the box waits for the link's answer wait";
    ASSERT_TRUE(WaitFor([] { return !FindShown<QMessageBox>(); }));
    SetMessageBoxHook(std::move(recorder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("System cannot enter to the programming mode now!\r\n"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(shown[0].owner, main.get());
    EXPECT_FALSE(waitBoxWithTheRefusal) << "the wait box went first";
    EXPECT_TRUE(ConfigWindows().empty());

    // The panel grants after all: no window opens, and the mode is left.
    panel->ClearReceived();
    Grant();
    EXPECT_TRUE(WaitFor([&] { return Received(IsConfigExit) == 1; }));
    EXPECT_TRUE(ConfigWindows().empty());

    // The next press asks the codes again and its request reaches the panel, which answers
    // it now.
    panelsim::SimulatorOptions answering = panel->options();
    answering.answerConfigurationRequests = true;
    panel->SetOptions(answering);
    panel->ClearReceived();
    int prompts = 0;
    AnswerCodePrompts({kInstaller, kUser}, [&](CEnterPass*, int) { ++prompts; });
    ASSERT_NO_FATAL_FAILURE(InConfigMode([&](CConfigModeDlg* editor) {
        SavePictureWithCaption(editor, QStringLiteral("configrequest_noanswer_again"));
        QTest::keyClick(editor, Qt::Key_Escape);
    }));
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(Received(IsConfigRequest), 1u);
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
    EXPECT_TRUE(WaitForConfigModeExit());
}

// The panel behind the relay over a slow network, a second each way: its grant comes long
// after the library's keypad has stopped waiting, within the request's wait, and opens the
// wizard, with no box.
class ConfigRequestSlowNetwork : public ConfigRequest {
protected:
    void TearDown() override {
        main.reset();  // disconnects while the path is still there
        slow.reset();
        relay.reset();
        g_strRelayHost.clear();
        SetRelayLanPort(RELAY_LAN_PORT);
        ConfigRequest::TearDown();
    }
    std::unique_ptr<panelsim::RelayServer> relay;
    std::unique_ptr<panelsim::DelayProxy> slow;
};

TEST_F(ConfigRequestSlowNetwork, ThePanelsGrantOpensTheWizard) {
    StartPanel({}, kInstaller, kUser);
    relay = std::make_unique<panelsim::RelayServer>(*panel);
    slow = std::make_unique<panelsim::DelayProxy>(relay->port(), std::chrono::seconds(1));
    ConnectThroughRelay(slow->port());
    ASSERT_TRUE(main->m_bConnected) << BoxTexts();

    bool opened = false;
    WhenShown([] { return FindShown<CWizardBaseDlg>(); },
              [&](QWidget* page) {
                  opened = true;
                  SavePictureWithCaption(page, QStringLiteral("configrequest_slow_wizard"));
                  QTest::keyClick(page, Qt::Key_Escape);
              });
    bool waitShown = false;
    WhenShown([] { return FindShown<CWaitDlg>(); }, [&](QWidget* box) {
        waitShown = true;
        SavePicture(box, QStringLiteral("configrequest_slow_waitbox"));
    });
    AnswerCodePrompts({kInstaller, kUser});
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return opened && ConfigWindows().empty(); }, 20000)) << BoxTexts();
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
    EXPECT_TRUE(WaitForConfigModeExit());
}

}  // namespace
