// Configuration pressed twice while a slow panel has not yet answered the first request, as an
// impatient user does, with the real link library against the panel simulator: the second
// press asks no code and sends no request, and the panel's answer opens one window, the
// wizard for a Technician and the editor for an Administrator. A grant the panel repeats
// while that window is open opens no second one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/mainbuttons.h"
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

class ConfigRequestWait : public MainWindowLinkTest,
                          public ::testing::WithParamInterface<UserCase> {};

TEST_P(ConfigRequestWait, ASecondPressBeforeThePanelAnswersOpensOneWindow) {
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

    // The second press while the panel is silent, after the library's keypad has given up
    // waiting for the answer (so that it would key in a new request): no code is asked,
    // nothing is sent.
    QTest::qWait(1500);
    int prompts = 0;
    AnswerCodePrompts({kInstaller, kUser}, [&](CEnterPass*, int) { ++prompts; });
    ClickButton(kButtonConfig);
    QTest::qWait(300);
    SavePictureWithCaption(main.get(), prefix + QStringLiteral("_waiting"));
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(DropPendingWaits(), 2);
    EXPECT_EQ(held.Held(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();

    // Once the panel answers, the windows are counted all the time; while the first is open
    // the panel grants once more, then every window is closed with Esc.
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
    held.Release();
    ASSERT_TRUE(WaitFor([&] { return done && ConfigWindows().empty(); }, 20000));
    watch.stop();
    EXPECT_EQ(most, 1u);
    EXPECT_TRUE(WaitForConfigModeExit());
}

INSTANTIATE_TEST_SUITE_P(ByUserType, ConfigRequestWait,
                         ::testing::Values(UserCase{"wizard", 0, ""},
                                           UserCase{"editor", 1, "admin"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
