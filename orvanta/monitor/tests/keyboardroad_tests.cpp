// The program worked by keys alone against the panel simulator: the log-in, the main window's
// drawn buttons reached with Tab and pressed with Enter, the connection dialog, the monitor's
// grid with an area armed and disarmed through its menu of commands, the code prompts, and the
// editor's Send; every box a real one answered with its keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "orvanta/config/configmodedlg.h"
#include "orvanta/connectdlg.h"
#include "orvanta/enterpass.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/logindlg.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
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

// While it lives, the program's boxes come up for real and are answered with Enter, on the
// button each box has as its default; their texts are kept.
class BoxesByKeys {
public:
    BoxesByKeys() {
        m_previous = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            m_texts << r.text.trimmed();
            WhenShown([] { return FindShown<QMessageBox>(); },
                      [this](QWidget* w) {
                          if (!TakesTheKeys(w))
                              return;
                          auto* box = static_cast<QMessageBox*>(w);
                          m_defaults
                              << (box->defaultButton() ? box->defaultButton()->text() : QString());
                          SavePictureWithCaption(box, QStringLiteral("keys_box%1").arg(m_shown++));
                          EXPECT_TRUE(PressKey(Qt::Key_Return));
                      });
            return ShowRealBox(r);
        });
    }
    ~BoxesByKeys() { SetMessageBoxHook(std::move(m_previous)); }
    BoxesByKeys(const BoxesByKeys&) = delete;
    BoxesByKeys& operator=(const BoxesByKeys&) = delete;
    const QStringList& Texts() const { return m_texts; }
    // The texts of the buttons Enter pressed, "&" marks and all.
    const QStringList& Defaults() const { return m_defaults; }

private:
    QStringList m_texts;
    QStringList m_defaults;
    int m_shown = 0;
    MessageBoxHook m_previous;
};

class KeyboardRoad : public MonitorLinkTest {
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
    // Tab (or Shift+Tab) until the condition holds; false after 20 presses.
    static bool TabUntil(const std::function<bool()>& reached,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (int i = 0; i < 20; ++i) {
            if (!PressKey(Qt::Key_Tab, modifiers))
                return false;
            if (reached())
                return true;
        }
        return false;
    }
    bool TabToMainButton(int command) {
        return TakesTheKeys(main.get()) &&
               TabUntil([&] { return main->KeyboardFocusedButton() == command; });
    }
    // The main window's button pressed with Enter; work runs on the window of type T it opens,
    // once that has the keyboard. True once the work has run and the window has closed.
    template <class T>
    bool EnterOpens(const std::function<void(T*)>& work, int milliseconds = 30000) {
        bool ran = false;
        WhenShown([] { return FindShown<T>(); },
                  [&](QWidget* w) {
                      if (TakesTheKeys(w))
                          work(static_cast<T*>(w));
                      ran = true;
                  });
        EXPECT_TRUE(PressKey(Qt::Key_Return));
        return WaitFor([&] { return ran && !FindShown<T>(); }, milliseconds);
    }
    // The main window shown and the Administrator logged in by keys.
    void LogInByKeys() {
        main = std::make_unique<COrvantaDlg>(nullptr);
        bool answered = false;
        WhenShown([] { return FindShown<CLogInDlg>(); },
                  [&](QWidget* w) {
                      answered = true;
                      LogInAsAdministratorByKeys(w, QStringLiteral("keys_login"));
                  });
        main->CreateModeless();
        ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<CLogInDlg>(); }));
        ASSERT_EQ(main->m_nUserType, 1);
    }
    // The code prompts answered in turn: each code typed once the prompt has the keyboard, then
    // Enter. The wait for the next prompt starts once the last has closed, as the user waits
    // for it.
    static void AnswerPromptsByKeys(QStringList codes) {
        if (codes.isEmpty())
            return;
        WhenShown([] { return FindShown<CEnterPass>(); },
                  [codes](QWidget* w) mutable {
                      if (!TakesTheKeys(w))
                          return;
                      auto* prompt = static_cast<CEnterPass*>(w);
                      EXPECT_EQ(KeyboardWidget(), prompt->GetDlgItem(IDC_ENTERPASS_EDIT));
                      EXPECT_TRUE(TypeText(codes.takeFirst()));
                      SavePictureWithCaption(
                          w, QStringLiteral("keys_code_prompt%1").arg(codes.size()));
                      EXPECT_TRUE(PressKey(Qt::Key_Return));
                      AnswerPromptsByKeys(codes);
                  });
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
    ASSERT_NO_FATAL_FAILURE(LogInByKeys());

    // Connect: the dialog opens on the password, which Enter confirms.
    ASSERT_TRUE(TabToMainButton(IDC_CONNECT));
    SavePictureWithCaption(main.get(), QStringLiteral("keys_main_on_connect"));
    ASSERT_TRUE(EnterOpens<CConnectDlg>([](CConnectDlg* dlg) {
        EXPECT_TRUE(dlg->DlgItem<QRadioButton>(IDC_CONNECT_SERIAL)->isChecked());
        EXPECT_EQ(KeyboardWidget(), dlg->GetDlgItem(IDC_CONNECT_PASSWORD));
        EXPECT_TRUE(TypeText(QString::fromLatin1(kUser)));
        SavePictureWithCaption(dlg, QStringLiteral("keys_connectdlg"));
        EXPECT_TRUE(PressKey(Qt::Key_Return));
    }));
    ASSERT_TRUE(WaitFor([&] { return main->m_bConnected; }, 15000))
        << keyed.Texts().join('|').toStdString();
    // The keys are back on Connect.
    ASSERT_TRUE(TakesTheKeys(main.get()));
    EXPECT_TRUE(WaitFor([&] { return main->KeyboardFocusedButton() == IDC_CONNECT; }));

    // The monitor: area 1 armed and disarmed from the grid's menu, each after Yes.
    ASSERT_TRUE(TabToMainButton(IDC_MONITOR));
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
    ASSERT_TRUE(TabToMainButton(IDC_CONFIG));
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
