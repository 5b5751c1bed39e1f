// The program worked by keys alone against the panel simulator: the log-in, the main window's
// drawn buttons reached with Tab and pressed with Enter, the connection dialog, the monitor's
// grid with an area armed and disarmed through its menu of commands, the code prompts, and the
// editor's Send; every box a real one answered with its keys.

#include <gtest/gtest.h>

#include <QMenu>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/tests/keyboardroad.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/linklibrary.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace monitorlink {
namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;
namespace erk = paneldata::evt_remote_keypad;

constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

class KeyboardRoad : public KeyboardRoadTest {
protected:
    // Zone 1 open in area 1, the panel's codes set.
    void StartKeyedPanel() {
        StartPanel();
        commands->SetCodes(kInstaller, kUser);
        std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
        paneldata::Store32(cfg.data() + cf::Zone_Assigned_to_Area, 0x1);
        panel->model().SetStructure(paneldata::kCFG, cfg);
    }
    // The writes into the panel's configuration it has received so far.
    size_t ConfigurationWrites() const {
        size_t n = 0;
        for (const panelsim::SimFrame& f : panel->Received())
            n += f.structure == paneldata::kCFG && !f.data.empty();
        return n;
    }
    // On the grid's cell n: Enter, then the menu's item chosen with Down and Enter.
    static void ChooseCellCommand(CMonitorDlg& m, const QString& command, const QString& picture) {
        ASSERT_EQ(KeyboardWidget(), m.GetDlgItem(IDC_GRID_HOLDER));
        QStringList offered;
        KeysInNextMenu({Qt::Key_Down, Qt::Key_Return}, &offered, picture);
        ASSERT_TRUE(PressKey(Qt::Key_Return));
        EXPECT_EQ(offered.value(0), command) << offered.join('|').toStdString();
    }
};

TEST_F(KeyboardRoad, LogInConnectArmAndDisarmThenSendTheConfigurationByKeysAlone) {
    StartKeyedPanel();
    BoxesByKeys keyed;
    ASSERT_NO_FATAL_FAILURE(OpenMainWindowByKeys(1, QStringLiteral("admin"), QStringLiteral("keys_login")));
    ASSERT_NO_FATAL_FAILURE(ConnectByKeys(QString::fromLatin1(kUser)))
        << keyed.Texts().join('|').toStdString();

    // The monitor: area 1 armed and disarmed from the grid's menu, each after Yes.
    ASSERT_TRUE(TabToButton(IDC_MONITOR));
    SavePictureWithCaption(main.get(), QStringLiteral("keys_main_on_monitor"));
    ASSERT_TRUE(EnterOpens<CMonitorDlg>(
        [this, &keyed](CMonitorDlg* m) {
            ASSERT_TRUE(MonitorLogWaitEnded(m));
            ASSERT_TRUE(TakesTheKeys(m));
            const auto onGrid = [&] { return KeyboardWidget() == m->GetDlgItem(IDC_GRID_HOLDER); };
            ASSERT_TRUE(onGrid() || TabUntil(onGrid));
            ASSERT_TRUE(CellBecomes(*m, 0, "Area 1 is ready to arm"));
            SavePictureWithCaption(m, QStringLiteral("keys_monitor_grid"));
            const struct {
                const char* command;
                const char* question;
                const char* after;  // the cell's title then
                const char* picture;
            } steps[] = {{"Arm area 1", "Do You wish to arm area 1?", "Area 1 armed", "arm"},
                         {"Disarm area 1", "Do You wish to disarm area 1?",
                          "Area 1 is ready to arm", "disarm"}};
            for (const auto& step : steps) {
                SCOPED_TRACE(step.command);
                ChooseCellCommand(*m, QLatin1String(step.command),
                                  QStringLiteral("keys_monitor_%1_menu").arg(step.picture));
                EXPECT_TRUE(keyed.Texts().contains(QLatin1String(step.question)))
                    << keyed.Texts().join('|').toStdString();
                ASSERT_TRUE(CellBecomes(*m, 0, step.after));
                SavePictureWithCaption(m, QStringLiteral("keys_monitor_%1ed").arg(step.picture));
            }
            EXPECT_EQ(RequestsAt(erk::kNo, erk::Ultimate_Area_Arm_Request_Event),
                      std::vector<uint32_t>{1u});
            // Esc closes the monitor (a tip it shows goes first).
            for (int i = 0; i < 3 && m->isVisible(); ++i) {
                EXPECT_TRUE(PressKey(Qt::Key_Escape));
                QCoreApplication::processEvents();
            }
        },
        60000));
    EXPECT_TRUE(main->m_bConnected);

    // Configuration: the codes typed into their prompts, then Send and Esc in the editor.
    ASSERT_TRUE(TabToButton(IDC_CONFIG));
    AnswerPromptsByKeys({QString::fromLatin1(kInstaller), QString::fromLatin1(kUser)});
    ASSERT_TRUE(EnterOpens<CConfigModeDlg>(
        [&](CConfigModeDlg* editor) {
            ASSERT_TRUE(
                TabUntil([&] { return editor->KeyboardFocusedButton() == IDC_SEND_CONFIG; }));
            SavePictureWithCaption(editor, QStringLiteral("keys_editor_on_send"));
            const qsizetype shown = keyed.Texts().size();
            const size_t written = ConfigurationWrites();
            EXPECT_TRUE(PressKey(Qt::Key_Return));
            // The question, answered Yes, then the panel's confirmation.
            ASSERT_TRUE(WaitFor([&] { return keyed.Texts().size() >= shown + 2; }, 15000))
                << keyed.Texts().join('|').toStdString();
            EXPECT_EQ(keyed.Texts()[shown], InterfaceText(22).trimmed());
            EXPECT_EQ(keyed.Texts()[shown + 1], InterfaceText(26).trimmed());
            EXPECT_EQ(editor->m_configSent, 1);
            EXPECT_GT(ConfigurationWrites(), written);
            EXPECT_TRUE(PressKey(Qt::Key_Escape));
        },
        60000));
    EXPECT_TRUE(WaitForConfigModeExit());
    EXPECT_TRUE(main->m_bConnected);
    // Every question was answered on its default button, Yes.
    for (const QString& pressed : keyed.Defaults()) EXPECT_NE(pressed, QStringLiteral("&No"));
}

}  // namespace
}  // namespace monitorlink
