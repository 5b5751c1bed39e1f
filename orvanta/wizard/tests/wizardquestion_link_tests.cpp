// The questions of the wizard's end closed without an answer, as a Technician meets them: the
// program with the real link library against the panel simulator, the installer code edited
// and kept with Next, Esc on the next page, and the end's question closed with the close
// request a window manager sends (its title bar's X) and then with Esc. Each time the user is
// back on the page the walk ended on, with the edits as they were, and the next end asks
// again: whether to send them, and after a send that the lost link cut short, whether to save
// them to a file. A page closed, with no earlier page changed, keeps its own edit, which the
// end asks about.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <ostream>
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

// A page closed with one edit on it, no earlier page changed: a value typed, or a check box
// clicked (a page that copies its grid only when it is left).
struct ClosedPageCase {
    const char* name;
    int step;
    const char* description;
    int row;
    const char* before;  // the cell's text before the edit, and after it
    const char* after;
    uint32_t offset;  // the configuration word the edit changes: its bits in mask
    uint32_t mask;
    uint32_t initial;  // what the panel holds there, and what the edit makes of it
    uint32_t edited;
};

void PrintTo(const ClosedPageCase& c, std::ostream* out) {
    *out << c.name;
}

class WizardPageClosed : public WizardQuestionClosed,
                         public ::testing::WithParamInterface<ClosedPageCase> {
protected:
    bool Holds(const uint8_t* image, uint32_t value) const {
        const ClosedPageCase& c = GetParam();
        return (paneldata::Load32(image + c.offset) & c.mask) == value;
    }
};

// The page closed with Esc: the edit is kept, and the end asks whether to send it. Esc on that
// question brings the page back showing the edit; the page closed again with its close box,
// Yes sends the edit to the panel.
TEST_P(WizardPageClosed, KeepsItsEditAndTheEndAsks) {
    const ClosedPageCase& c = GetParam();
    const QString prefix = QStringLiteral("wizard_closed_%1").arg(QLatin1String(c.name));
    const uint32_t word = panel->model().ReadU32(paneldata::kCFG, c.offset);
    panel->model().WriteU32(paneldata::kCFG, c.offset, (word & ~c.mask) | c.initial);
    PageScript script;
    for (int step = 0; step < c.step; ++step)
        script.Then([](CWizardBaseDlg* p) { ClickPageButton(p, IDC_NEXT); });
    script.Then([&](CWizardBaseDlg* p) {  // the edit, then Esc
        EXPECT_EQ(p->m_description, QString::fromLatin1(c.description));
        EXPECT_EQ(CellText(p, c.row, 1), c.before);
        if (std::strcmp(c.before, "0") == 0)
            ClickCell(p, c.row, 1);
        else
            TypeInto(p, c.row, 1, QString::fromLatin1(c.after));
        EXPECT_EQ(CellText(p, c.row, 1), c.after);
        PagePicture(p, prefix + QStringLiteral("_edited"));
        EscapeInNextQuestion(prefix + QStringLiteral("_question"));
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // the same page, with the edit: its close box, Yes
        EXPECT_EQ(p->m_description, QString::fromLatin1(c.description));
        EXPECT_EQ(CellText(p, c.row, 1), c.after);
        EXPECT_EQ(ConfigModified, 1);
        EXPECT_TRUE(Holds(paneldata::CurrentCfg, c.edited));
        EXPECT_EQ(commands->ConfigurationsStored(), 0u);
        PagePicture(p, prefix + QStringLiteral("_back"));
        ClickInNextQuestion(QMessageBox::Yes, prefix + QStringLiteral("_question_yes"));
        SendCloseRequest(p);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_EQ(Count(kSendQuestion), 2u) << ShownTexts();
    EXPECT_EQ(Count(kSaveQuestion), 0u) << ShownTexts();
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_TRUE(Holds(panel->model().Structure(paneldata::kCFG).data(), c.edited));
    EXPECT_EQ(ConfigModified, 0);
}

INSTANTIATE_TEST_SUITE_P(
    NoEarlierEdit, WizardPageClosed,
    ::testing::Values(ClosedPageCase{"exit_delay", 7, "Area exit delay time", 1, "60", "30",
                                     cfg::exit_delay_time + 4, ~0u, 60, 30},
                      ClosedPageCase{"exit_delay_zone", 9, "Exit delay zone", 1, "0", "1",
                                     cfg::Exit_Delay_Zone, 1u << 1, 0, 1u << 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A value typed into the cell and not confirmed with Enter: Esc in the cell drops it and the
// page stays on the value it had; typed again, the window manager's close of the page takes it
// as Enter would, and the end asks whether to send it. Yes sends it to the panel.
TEST_F(WizardQuestionClosed, AClosedPageTakesTheValueTypedWithoutEnterEscInTheCellDropsIt) {
    panel->model().WriteU32(paneldata::kCFG, cfg::exit_delay_time + 4, 60);
    PageScript script;
    for (int step = 0; step < 7; ++step)
        script.Then([](CWizardBaseDlg* p) { ClickPageButton(p, IDC_NEXT); });
    bool dropped = false;
    script.Then([&](CWizardBaseDlg* p) {
        ASSERT_EQ(p->m_description, QStringLiteral("Area exit delay time"));
        ASSERT_EQ(CellText(p, 1, 1), "60");
        ASSERT_NO_FATAL_FAILURE(TypeWithoutEnter(p, 1, 1, QStringLiteral("15")));
        KeyTo(p->Grid()->ActiveEditor(), Qt::Key_Escape);
        dropped = p->isVisible() && !p->Grid()->IsEditing() && CellText(p, 1, 1) == "60";
        PagePicture(p, QStringLiteral("wizard_typed_escape"));
        ASSERT_NO_FATAL_FAILURE(TypeWithoutEnter(p, 1, 1, QStringLiteral("15")));
        PagePicture(p, QStringLiteral("wizard_typed_close"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_typed_close_question"));
        SendCloseRequest(p);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(Count(kSendQuestion), 1u) << ShownTexts();
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    EXPECT_EQ(PanelWord(cfg::exit_delay_time + 4), 15u);
    EXPECT_EQ(ConfigModified, 0);
}
