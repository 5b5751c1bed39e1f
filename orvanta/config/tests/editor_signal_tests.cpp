// The program ended from outside while its configuration editor holds an edit not sent: a stop
// signal ends it as the main window's close does, asking nothing; the edit is dropped, the panel
// leaves configuration mode and the link closes. The program runs in a process of its own with
// the real link library against the simulator of the test.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QFileInfo>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/tests/programprocess.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cf = paneldata::cfg;

constexpr const char* kInstaller = "5555";
constexpr const char* kUser = "1234";

// The user of the program's process: logs in as the Administrator, connects over serial port 1,
// enters configuration mode with the panel's codes and types a new name for the first user
// without sending it; then says "ready" on standard output and leaves the editor open.
void EditWithoutSending() {
    LogInAndConnectInTheProgram([] {
        AnswerCodePrompts({QLatin1String(kInstaller), QLatin1String(kUser)});
        WhenShown([] { return FindShown<CConfigModeDlg>(); },
                  [](QWidget* w) {
                      auto* editor = static_cast<CConfigModeDlg*>(w);
                      EditorDriver::SizeForUse(editor);
                      EditorDriver user(editor);
                      user.TypeIntoCell(0, 1, QStringLiteral("Sig"));
                      RunEditorEvents();
                      SavePictureWithCaption(editor, QStringLiteral("editor_before_the_signal"));
                      std::printf("ready %s %d\n", user.Table().GetCellText(0, 1).constData(),
                                  int(editor->m_configSent));
                      std::fflush(stdout);
                  });
        ClickMainWindowButton(kButtonConfig);
    });
}

const TestRole kEditorUntilEnded("editor-until-ended", [] {
    EditWithoutSending();
    return RunProgram();
});

class EditorEndedBySignal : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartPanel({}, kInstaller, kUser);
        std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
        std::memset(cfg.data() + cf::user_name, 0, 16);
        std::memcpy(cfg.data() + cf::user_name, "Dana", 4);
        panel->model().SetStructure(paneldata::kCFG, cfg);
    }
};

TEST_F(EditorEndedBySignal, DropsTheEditLeavesConfigurationModeAndClosesTheLink) {
    const std::unique_ptr<ProgramProcess> program = StartInRole(
        "editor-until-ended",
        {{"LD_LIBRARY_PATH", QFile::encodeName(QFileInfo(LinkLibraryPath()).absolutePath())}});
    ASSERT_TRUE(program->Started());
    QByteArray ready;
    ASSERT_TRUE(program->WaitForLine("ready ", &ready, 90000))
        << program->Output().toStdString() << program->Errors().toStdString();
    EXPECT_EQ(ready.toStdString(), "ready Sig 0") << "the edit waits to be sent";
    ASSERT_TRUE(panel->LoggedIn());
    panel->ClearReceived();

    ASSERT_EQ(kill(program->Pid(), SIGTERM), 0);
    const int status = program->WaitForExit(30000);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << DescribeWaitStatus(status) << "\n" << program->Errors().toStdString();
    EXPECT_TRUE(WaitForConfigModeExit()) << "the panel was left in configuration mode";
    EXPECT_FALSE(panel->LoggedIn()) << "the link was not closed";
    const std::vector<uint8_t> cfg = panel->model().Structure(paneldata::kCFG);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + cf::user_name)), "Dana")
        << "the edit was sent";
}

}  // namespace
