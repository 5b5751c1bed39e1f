// The panel codes the user enters in the code prompt, through the real link library, to the
// simulated panel: a code with the keypad's letter keys B to E must reach the panel as those
// keys, so that the panel's own code is accepted and no other.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <ostream>

#include "orvanta/enterpass.h"
#include "orvanta/platform/linklibrary.h"
#include "orvanta/tests/testsupport.h"
#include "testing/panelsim/panelcommands.h"
#include "testing/panelsim/panelsimulator.h"

namespace {

std::atomic<int> configEnabled{0};

int RecordPanelEvent(unsigned type, const char*, int) {
    if (type == PANEL_EVENT_CONFIG_ENABLED)
        ++configEnabled;
    return 0;
}

// What the user enters at one prompt: digits typed on the keyboard, then pasted text (the
// prompt takes only digits from the keyboard).
struct Entry {
    const char* typed;
    const char* pasted;
};

struct CodeCase {
    const char* name;
    const char* panelInstaller;
    const char* panelUser;
    Entry installer;
    Entry user;
    bool granted;
};

const CodeCase kCases[] = {
    {"DigitsOnly", "1234", "5678", {"1234", ""}, {"5678", ""}, true},
    {"LetterKeys", "1B2C", "E5", {"", "1B2C"}, {"", "E5"}, true},
    {"LetterKeyLast", "90D", "4C", {"90", "D"}, {"4", "C"}, true},
    {"AllFourLetterKeys", "BCDE", "9", {"", "BCDE"}, {"9", ""}, true},
    {"DigitInPlaceOfALetterKey", "1B", "E5", {"12", ""}, {"", "E5"}, false},
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the code prompt as a user would and returns the code it gives.
QString Prompt(const Entry& entry, const QString& picture) {
    CEnterPass dlg(nullptr);
    dlg.m_strPrompt = QStringLiteral("Please enter installer password");
    WhenShown([] { return FindShown<CEnterPass>(); },
              [&](QWidget*) {
                  auto* edit = dlg.DlgItem<QLineEdit>(IDC_ENTERPASS_EDIT);
                  QTest::keyClicks(edit, QString::fromLatin1(entry.typed));
                  edit->insert(QString::fromLatin1(entry.pasted));
                  if (!picture.isEmpty())
                      SavePicture(&dlg, picture);
                  QTest::keyClick(edit, Qt::Key_Return);
              });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return dlg.m_strPassword;
}

class CodePromptToPanel : public ProgramTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        QString error;
        ASSERT_TRUE(BindHalvoranLink(&error, QStringLiteral(HALVORANLINK_PATH)))
            << error.toStdString();
        Link().SetCallbackFunction(&RecordPanelEvent);
        configEnabled = 0;
    }
    void TearDown() override {
        Link().DisconnectCP();
        Link().SetCallbackFunction(nullptr);
        SetLinkApi(NoopLinkApi());
        unsetenv("HALVORANLINK_SERIAL_PORTS");
        ProgramTest::TearDown();
    }
};

TEST_P(CodePromptToPanel, ThePanelGrantsItsOwnCodesOnly) {
    const CodeCase& c = GetParam();
    panelsim::PanelSimulator panel;
    panelsim::PanelCommands commands(panel);
    commands.SetCodes(c.panelInstaller, c.panelUser);
    setenv("HALVORANLINK_SERIAL_PORTS", panel.devicePath().c_str(), 1);
    ASSERT_EQ(Link().ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), 1);

    const bool picture = std::string(c.name) == "LetterKeys";
    const QString installer =
        Prompt(c.installer, picture ? QStringLiteral("enterpass_letter_keys") : QString());
    const QString user = Prompt(c.user, QString());
    EXPECT_EQ(installer, QString::fromLatin1(c.installer.typed) + c.installer.pasted);
    const int sent =
        Link().EnterConfigMode(installer.toLatin1().constData(), user.toLatin1().constData());
    EXPECT_EQ(sent, c.granted ? 1 : 0) << "the request goes out only for the panel's codes";
    if (c.granted) {
        EXPECT_TRUE(WaitFor([] { return configEnabled.load() > 0; }, 10000))
            << "the panel granted configuration mode";
    }
    Link().DisconnectCP();
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePromptToPanel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
