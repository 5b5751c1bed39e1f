// The wizard's send cut short, as a Technician meets it: the program with the real link
// library against the panel simulator, the installer code edited and kept with Next, Esc on the
// next page, Yes to the send, and the panel's line hangs up once the panel has the image but
// before it confirms it. After the lost link's warning and the send's failure the wizard asks
// whether to save the edits, as its end without a link does; Yes writes them to a file that
// only its owner may read. The program then holds the defaults, as after any disconnect.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/tests/hangupwhenstored.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/tests/wizardlinkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;

class WizardSendLostLink : public WizardLink {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WizardLink::SetUp());
        ASSERT_TRUE(folder.isValid());
        panelsim::SimulatorOptions options = panel->options();
        options.acknowledgeConfiguration = false;
        panel->SetOptions(options);
        // The save question is a real box the user clicks; every other box goes to the
        // recorder. All of them are noted in the order they come.
        recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            shown.push_back(r);
            if (r.caption != InterfaceText(97))
                return recorder(r);
            return ShowRealBox(r);
        });
    }
    void TearDown() override {
        SetMessageBoxHook(std::move(recorder));
        WizardLink::TearDown();
    }
    // The texts of the boxes shown, in order, each ended with " | ".
    std::string ShownTexts() const {
        std::string texts;
        for (const MessageBoxRequest& r : shown) texts += r.text.toStdString() + " | ";
        return texts;
    }

    QTemporaryDir folder;
    std::vector<MessageBoxRequest> shown;
    MessageBoxHook recorder;
};

TEST_F(WizardSendLostLink, TheEditsOfASendTheLinkCutShortAreOfferedToAFile) {
    // The usual mask, which leaves new files readable to all.
    const ScopedUmask mask(022);
    const HangUpWhenStored hangUp(*panel, *commands);
    PageScript script;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code, kept with Next
        TypeInto(p, 0, 1, QStringLiteral("56789"));
        PagePicture(p, QStringLiteral("wizard_send_lostlink_code"));
        ClickPageButton(p, IDC_NEXT);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: Esc, the end step runs
        PagePicture(p, QStringLiteral("wizard_send_lostlink_page"));
        PageKey(p, Qt::Key_Escape);
    });
    const QString path = folder.filePath(QStringLiteral("cut short.vdg"));
    bool dialogSeen = false;
    ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_send_lostlink_question"));
    TypeIntoNextFileDialog(path, QStringLiteral("wizard_send_lostlink_save_dialog"), false,
                           &dialogSeen);
    StartWalk(script);
    WaitForWalkEnd(script);
    EXPECT_TRUE(hangUp.HungUp());
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_FALSE(main->m_bConnected);
    // The send asked, the link went, the send failed; then the question, over the main window.
    EXPECT_EQ(ShownTexts(), "Do you wish to update control panel's configuration?\r\n | " +
                                HungUpWarning(panel->devicePath()).toStdString() +
                                " | "
                                "Update configuration Critical Error!\n"
                                "Connection to control panel was lost! (" +
                                panel->devicePath() +
                                ": hung up)\nNow the control panel will "
                                "disconnected...\r\n | "
                                "Do you wish to save your changes?\r\n | ");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().owner, main.get());
    EXPECT_EQ(shown.back().style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(dialogSeen);

    // The file holds the code typed, and only its owner may read it.
    ASSERT_TRUE(QFile::exists(path)) << "files: " << FileNames(folder.path()).toStdString();
    EXPECT_EQ(ModeOf(path), 0600);
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(paneldata::Load32(image.data() + cfg::installer_code),
              PackDigitString("56789", TRUE));
    // The walk is over: the disconnect's reset of the model is done.
    EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
    EXPECT_NE(paneldata::Load32(paneldata::CurrentCfg + cfg::installer_code),
              PackDigitString("56789", TRUE));
}

}  // namespace
