/*
 * Runs the Configuration walk against the simulated panel, from connecting to the last box closed.
 * The set-up starts the panel with the same two codes that are later typed into the prompts.
 * StartWalk connects, arms the page script and the code answers and then clicks; WaitForWalkEnd
 * must follow before a test reads the results through PanelWord.
 */
#include "orvanta/wizard/tests/wizardlinkfixture.h"

#include <QFileDialog>
#include <QMessageBox>
#include <functional>

#include "orvanta/wizard/tests/pagefixture.h"
#include "paneldata/structures.h"

void WizardLink::SetUp() {
    ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
    StartPanel({}, kInstallerCode, kUserCode);
}

void WizardLink::TearDown() {
    // Waits still pending are dropped first, so that none fires while the base class tears down.
    DropPendingWaits();
    MainWindowLinkTest::TearDown();
}

void WizardLink::AnswerCodes(const QString& picture) {
    std::function<void(CEnterPass*, int)> save;
    if (!picture.isEmpty())
        save = [picture](CEnterPass* prompt, int n) {
            SavePictureWithCaption(prompt, QStringLiteral("%1_%2").arg(picture).arg(n + 1));
        };
    AnswerCodePrompts({QString::fromLatin1(kInstallerCode), QString::fromLatin1(kUserCode)}, save);
}

uint32_t WizardLink::PanelWord(uint32_t offset) const {
    return panel->model().ReadU32(paneldata::kCFG, offset);
}

void WizardLink::StartWalk(PageScript& script, const QString& picture) {
    OpenMainWindow(0);
    ConnectDialogAnswer answer;
    if (!picture.isEmpty())
        answer.picture = picture + QStringLiteral("_connect");
    ConnectThroughDialog(answer);
    // A failed ASSERT leaves just this helper; the calling test goes on unless it checks for fatal
    // failures.
    ASSERT_TRUE(main->m_bConnected);
    // The script and the code answers are armed before the click that brings up the prompts and
    // pages.
    script.Start();
    AnswerCodes(picture.isEmpty() ? QString() : picture + QStringLiteral("_code"));
    ClickButton(kButtonConfig);
}

void WizardLink::WaitForWalkEnd(const PageScript& script, int milliseconds) {
    ASSERT_TRUE(WaitFor(
        [&] {
            // The script may be done while a closing box, a file dialog or the link is still at
            // work, so all of them are waited for.
            return script.Done() && !FindShown<CWizardBaseDlg>() && !FindShown<QMessageBox>() &&
                   !FindShown<QFileDialog>() && !main->IsLinkBusy();
        },
        milliseconds))
        << "boxes: " << BoxTexts();
    RunEvents();
}
