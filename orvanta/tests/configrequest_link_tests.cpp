// Configuration requests the panel is slow to answer or never answers, with the real link
// library against the panel simulator. Pressed twice while the library's keypad waits for the
// answer, as an impatient user does, the second press asks no code and sends no request. Once
// the keypad's wait has run out the user is told the panel did not answer, an answer that
// comes later opens nothing, and Configuration works again: the next answer opens one window,
// the wizard for a Technician and the editor for an Administrator. A grant the panel repeats
// while that window is open opens no second one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/heldframes.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/wizard/wizardbasedlg.h"
#include "paneldata/fields.h"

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
    // Frames of the kind the panel received since it last cleared them; the user-interface
    // thread goes on meanwhile.
    size_t Received(bool (*kind)(const panelsim::SimFrame&)) const {
        const std::vector<panelsim::SimFrame> frames = panel->Received();
        return size_t(std::count_if(frames.begin(), frames.end(), kind));
    }
};

class ConfigRequestWait : public ConfigRequest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(ConfigRequestWait, ASecondPressWhileTheRequestWaitsAsksNothingAndALateAnswerOpensNoWindow) {
    const UserCase& c = GetParam();
    const QString prefix = QStringLiteral("configrequest_%1").arg(QLatin1String(c.name));
    StartPanel({}, kInstaller, kUser);
    HeldFrames held(*panel, IsConfigRequest);
    OpenMainWindow(c.row, QString::fromLatin1(c.password));
    ConnectThroughDialog();
    ASSERT_TRUE(main->m_bConnected);
    AnswerCodePrompts({kInstaller, kUser});
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return held.Held() == 1; }, 10000));

    // The second press at once, while the library's keypad still waits for the answer: no code
    // is asked, nothing is sent.
    int prompts = 0;
    AnswerCodePrompts({kInstaller, kUser}, [&](CEnterPass*, int) { ++prompts; });
    ClickButton(kButtonConfig);
    SavePictureWithCaption(main.get(), prefix + QStringLiteral("_waiting"));
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(DropPendingWaits(), 2);
    EXPECT_EQ(held.Held(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();

    // The keypad's wait runs out: the user is told, once.
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 5000));
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral("System cannot enter to the programming mode now!\r\n"));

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
    EXPECT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();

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
                      panel->SendWord(ep::kNo, uint16_t(ep::Remote_Config_Enable_Event),
                                      panelsim::kSetBits, 1u << ep::Remote_Config_Enable_Event_Bit);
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
    EXPECT_EQ(boxes.Boxes().size(), 1u) << BoxTexts();
}

INSTANTIATE_TEST_SUITE_P(ByUserType, ConfigRequestWait,
                         ::testing::Values(UserCase{"wizard", 0, ""},
                                           UserCase{"editor", 1, "admin"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A panel that never answers the request (the request lost on the way): the box comes when the
// keypad's wait runs out, and the next request reaches the panel and, answered, opens the editor.
TEST_F(ConfigRequest, ARequestThePanelNeverAnswersIsToldAndConfigurationWorksAgain) {
    panelsim::SimulatorOptions options;
    options.answerConfigurationRequests = false;
    StartPanel(options, kInstaller, kUser);
    ConnectAsAdministrator();
    // The box as the user sees it, answered with a click on OK.
    std::vector<MessageBoxRequest> shown;
    MessageBoxHook recorder = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        ClickInNextQuestion(QMessageBox::Ok, QStringLiteral("configrequest_noanswer_box"));
        return ShowRealBox(r);
    });
    panel->ClearReceived();
    AnswerCodePrompts({kInstaller, kUser}, [](CEnterPass* prompt, int n) {
        if (n == 1)
            SavePictureWithCaption(prompt, QStringLiteral("configrequest_noanswer_code"));
    });
    ClickButton(kButtonConfig);
    ASSERT_TRUE(WaitFor([&] { return Received(IsConfigRequest) == 1; }, 10000));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return !shown.empty(); }, 5000)) << "no answer, no box";
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(800))
        << "the box waits for the keypad's wait";
    ASSERT_TRUE(WaitFor([] { return !FindShown<QMessageBox>(); }));
    SetMessageBoxHook(std::move(recorder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("System cannot enter to the programming mode now!\r\n"));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(shown[0].owner, main.get());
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

}  // namespace
