// The questions of the wizard's end closed without an answer, as a Technician meets them: the
// program with the real link library against the panel simulator, the installer code edited
// and kept with Next, Esc on the next page, and the end's question closed with the close
// request a window manager sends (its title bar's X) and then with Esc. Each time the user is
// back on the page the walk ended on, with the edits as they were, and the next end asks
// again: whether to send them, and after a send that the lost link cut short, whether to save
// them to a file. A page closed keeps its own edit, which the end asks about.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/configglobals.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/tests/hangupwhenstored.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/tests/wizardlinkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;

const QString kTypedCode = QStringLiteral("56789");

class WizardQuestionClosed : public WizardLink {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WizardLink::SetUp());
        ASSERT_TRUE(folder.isValid());
        // The questions are real boxes; every other box goes to the recorder. All of them are
        // noted in the order they come.
        recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            shown.push_back(r.text.toStdString());
            if ((r.style & MB_TYPEMASK) != MB_YESNO)
                return recorder(r);
            return ShowRealBox(r);
        });
    }
    void TearDown() override {
        SetMessageBoxHook(std::move(recorder));
        WizardLink::TearDown();
    }
    // The script's first page, the installer code's: the code typed and kept with Next.
    static void TypeTheCodeFirst(PageScript& script) {
        script.Then([](CWizardBaseDlg* p) {
            TypeInto(p, 0, 1, kTypedCode);
            ClickPageButton(p, IDC_NEXT);
        });
    }
    // The page the walk ended on shown again, with the code kept on the step before it.
    static void BackOnThePage(CWizardBaseDlg* p, const QString& description,
                              const QString& picture) {
        EXPECT_EQ(p->m_description, description);
        EXPECT_EQ(ConfigModified, 1);
        EXPECT_EQ(paneldata::Load32(paneldata::CurrentCfg + cfg::installer_code),
                  PackDigitString(kTypedCode.toLatin1().constData(), TRUE));
        PagePicture(p, picture);
    }
    size_t Count(const QString& text) const {
        size_t n = 0;
        for (const std::string& s : shown) n += s == text.toStdString();
        return n;
    }
    std::string ShownTexts() const {
        std::string texts;
        for (const std::string& s : shown) texts += s + " | ";
        return texts;
    }

    QTemporaryDir folder;
    std::vector<std::string> shown;
    MessageBoxHook recorder;
};

const QString kSendQuestion =
    QStringLiteral("Do you wish to update control panel's configuration?\r\n");
const QString kSaveQuestion = QStringLiteral("Do you wish to save your changes?\r\n");

}  // namespace

TEST_F(WizardQuestionClosed, TheSendQuestionClosedGoesBackToThePageAndComesAgain) {
    PageScript script;
    TypeTheCodeFirst(script);
    QString description;
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: Esc, the end asks to send
        description = p->m_description;
        PagePicture(p, QStringLiteral("wizard_question_send_page"));
        CloseNextQuestion(QStringLiteral("wizard_question_send_closed"));
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // the same page again: Esc, asked again
        BackOnThePage(p, description, QStringLiteral("wizard_question_send_back"));
        EXPECT_EQ(commands->ConfigurationsStored(), 0u);
        EscapeInNextQuestion(QStringLiteral("wizard_question_send_escape"));
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // and again: this time Yes
        BackOnThePage(p, description, QStringLiteral("wizard_question_send_back_again"));
        EXPECT_EQ(commands->ConfigurationsStored(), 0u);
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_question_send_yes"));
        PageKey(p, Qt::Key_Escape);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_EQ(Count(kSendQuestion), 3u) << ShownTexts();
    EXPECT_EQ(Count(kSaveQuestion), 0u) << ShownTexts();
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_EQ(PanelWord(cfg::installer_code),
              PackDigitString(kTypedCode.toLatin1().constData(), TRUE));
    EXPECT_EQ(ConfigModified, 0);
}

TEST_F(WizardQuestionClosed, TheSaveQuestionAfterAFailedSendClosedGoesBackToThePageAndComesAgain) {
    panelsim::SimulatorOptions options = panel->options();
    options.acknowledgeConfiguration = false;
    panel->SetOptions(options);
    const HangUpWhenStored hangUp(*panel, *commands);
    const QString path = folder.filePath(QStringLiteral("after the failure.vdg"));
    PageScript script;
    TypeTheCodeFirst(script);
    QString description;
    ShownInTurn questions;
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: Esc, Yes to the send, which fails
        description = p->m_description;
        questions.WhenShown(
            [] { return FindShown<QMessageBox>(); },
            [](QWidget* w) {
                SavePictureWithCaption(w, QStringLiteral("wizard_question_failed_send"));
                QTest::mouseClick(static_cast<QMessageBox*>(w)->button(QMessageBox::Yes),
                                  Qt::LeftButton);
            });
        questions.WhenShown([] { return FindShown<QMessageBox>(); },
                            [](QWidget* w) {
                                SavePictureWithCaption(
                                    w, QStringLiteral("wizard_question_save_closed"));
                                SendCloseRequest(w);
                            });
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // the same page, without the link: Esc, asked to save
        EXPECT_TRUE(hangUp.HungUp());
        EXPECT_FALSE(main->m_bConnected);
        BackOnThePage(p, description, QStringLiteral("wizard_question_save_back"));
        EscapeInNextQuestion(QStringLiteral("wizard_question_save_escape"));
        PageKey(p, Qt::Key_Escape);
    });
    bool dialogSeen = false;
    script.Then([&](CWizardBaseDlg* p) {  // and again: Yes and a file name
        BackOnThePage(p, description, QStringLiteral("wizard_question_save_back_again"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_question_save_yes"));
        TypeIntoNextFileDialog(path, QStringLiteral("wizard_question_save_dialog"), false,
                               &dialogSeen);
        PageKey(p, Qt::Key_Escape);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_EQ(Count(kSendQuestion), 1u) << ShownTexts();
    EXPECT_EQ(Count(kSaveQuestion), 3u) << ShownTexts();
    EXPECT_TRUE(dialogSeen);
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(paneldata::Load32(image.data() + cfg::installer_code),
              PackDigitString(kTypedCode.toLatin1().constData(), TRUE));
    // The walk is over: the disconnect's reset of the model is done.
    EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
    EXPECT_NE(paneldata::Load32(paneldata::CurrentCfg + cfg::installer_code),
              PackDigitString(kTypedCode.toLatin1().constData(), TRUE));
}

// On "Area exit delay time", with no earlier page changed, area 2's delay changed from 60 to
// 30 and the page closed: the edit is kept and the end asks whether to send it. Esc on that
// question brings the page back showing 30; the page closed again with its close box, Yes
// sends 30 to the panel.
TEST_F(WizardQuestionClosed, APageClosedKeepsItsEditAndTheEndAsks) {
    constexpr int kExitDelaysStep = 7;
    constexpr int kArea2 = 1;
    panel->model().WriteU32(paneldata::kCFG, cfg::exit_delay_time + 4, 60);
    PageScript script;
    for (int step = 0; step < kExitDelaysStep; ++step)
        script.Then([](CWizardBaseDlg* p) { ClickPageButton(p, IDC_NEXT); });
    QString description;
    script.Then([&](CWizardBaseDlg* p) {  // the exit delays: 30 for area 2, then Esc
        description = p->m_description;
        EXPECT_EQ(description, QStringLiteral("Area exit delay time"));
        EXPECT_EQ(CellText(p, kArea2, 1), "60");
        TypeInto(p, kArea2, 1, QStringLiteral("30"));
        PagePicture(p, QStringLiteral("wizard_closed_page_edited"));
        EscapeInNextQuestion(QStringLiteral("wizard_closed_page_question"));
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // the same page, with the edit: its close box, Yes
        EXPECT_EQ(p->m_description, description);
        EXPECT_EQ(CellText(p, kArea2, 1), "30");
        EXPECT_EQ(ConfigModified, 1);
        EXPECT_EQ(paneldata::Load32(paneldata::CurrentCfg + cfg::exit_delay_time + 4), 30u);
        EXPECT_EQ(commands->ConfigurationsStored(), 0u);
        PagePicture(p, QStringLiteral("wizard_closed_page_back"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_closed_page_question_yes"));
        SendCloseRequest(p);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_EQ(Count(kSendQuestion), 2u) << ShownTexts();
    EXPECT_EQ(Count(kSaveQuestion), 0u) << ShownTexts();
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_EQ(PanelWord(cfg::exit_delay_time + 4), 30u);
    EXPECT_EQ(ConfigModified, 0);
}
