// The editor at a lost link, as an Administrator meets it: the real link library against the
// lived-in simulator, a user name typed into the table, then the panel's line hangs up. An
// editor that holds edits the panel has not taken asks whether to save them before it closes:
// Yes opens the file dialog, and the file written holds the edit, which the editor's Open
// reads back; No writes nothing. The question closed without an answer, or Yes and then no
// file written (the file dialog cancelled, the save refused), keeps the editor open on the
// edit, without the link, and its next close asks again.
// An editor with nothing unsent asks nothing. However it closes, the program then holds the
// defaults, as after any disconnect.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/typededit.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/hangupwhenstored.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/structures.h"
#include "testing/fifowatchdog.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelpictures.h"

namespace {

using namespace std::chrono_literals;

// The editor's fourth drawn button.
constexpr int kSendButton = 3;

class EditorLostLink : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartLivedInPanel();
        ASSERT_TRUE(folder.isValid());
        // The save question is a real box the user answers; every other box goes to the
        // recorder.
        ShowSaveQuestions(questions, recorder);
    }
    void TearDown() override {
        DropPendingWaits();
        SetMessageBoxHook(std::move(recorder));
        main.reset();
        livedIn.reset();
        pictures.reset();
        MainWindowLinkTest::TearDown();
    }
    // A lived-in panel on a line of its own (a hung-up line does not come back).
    void StartLivedInPanel(const panelsim::SimulatorOptions& options = {}) {
        livedIn.reset();
        pictures.reset();
        commands.reset();
        panel.reset();
        StartPanel(options);
        pictures = std::make_unique<panelsim::PanelPictures>(*panel);
        livedIn = std::make_unique<panelsim::LivedInPanel>(*panel, *commands, *pictures, 1h);
    }
    // Connects (logging in first), clicks Configuration and types the installer code; work
    // runs while the editor shows and the editor must be closed when it returns.
    void InEditor(const std::function<void(CConfigModeDlg*, EditorDriver&)>& work) {
        if (main)
            ConnectThroughDialog();
        else
            ConnectAsAdministrator();
        ASSERT_TRUE(main->m_bConnected);
        // The lived-in panel lets its installer into configuration mode directly.
        AnswerCodePrompts({QString::fromLatin1(panelsim::kLivedInInstallerCode)});
        InConfigMode(
            [&](CConfigModeDlg* editor) {
                EditorDriver::SizeForUse(editor);
                EditorDriver driver(editor);
                work(editor, driver);
            },
            60000);
    }
    // The panel's line hangs up; returns once the program has disconnected.
    void HangUp() {
        hungUpDevices.push_back(panel->devicePath());
        panel->Hangup();
        ASSERT_TRUE(WaitFor([this] { return !main->m_bConnected && !main->IsLinkBusy(); }, 20000))
            << "boxes: " << BoxTexts();
    }
    // The editor with the name typed (none when empty); the line then hangs up.
    void LoseLinkInEditor(const QByteArray& name, const QString& picture) {
        InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
            if (!name.isEmpty()) {
                user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(name));
                ASSERT_EQ(SecondUserName(paneldata::CurrentCfg), name);
                EXPECT_EQ(editor->m_configSent, 0);
            }
            SavePictureWithCaption(editor, picture + QStringLiteral("_editor"));
            HangUp();
        });
    }
    // Every box but the questions was the lost link's warning, naming the device of that
    // hang-up (each panel has a device of its own).
    ::testing::AssertionResult OnlyWarnings(size_t count) const {
        if (boxes.Boxes().size() != count || hungUpDevices.size() != count)
            return ::testing::AssertionFailure() << "boxes: " << BoxTexts();
        for (size_t i = 0; i < count; ++i)
            if (boxes.Boxes()[i].text != HungUpWarning(hungUpDevices[i]))
                return ::testing::AssertionFailure() << "boxes: " << BoxTexts();
        return ::testing::AssertionSuccess();
    }
    void ExpectTheQuestionBeforeTheClose(const SaveQuestion& q) const {
        // Asked over the editor, which still shows the edit, before the model is reset and
        // before the disconnect's wait box comes up.
        ExpectTheSaveQuestion(q);
        EXPECT_EQ(q.nameInModel, kTypedName);
        EXPECT_FALSE(q.waitBoxShown);
    }
    // The editor still open on the edit, without the link, after the questions asked so far.
    void ExpectKeptOnTheEdit(CConfigModeDlg* editor, size_t asked, const QString& picture) const {
        ASSERT_EQ(questions.size(), asked) << "boxes: " << BoxTexts();
        EXPECT_FALSE(main->m_bConnected);
        ExpectTheEditorOnTheEdit(editor, picture);
    }
    // The program after the disconnect: no link, no editor, the defaults.
    void ExpectDisconnectedWithTheDefaults() const {
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(ActiveConfigModeDlg, nullptr);
        EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
        EXPECT_NE(SecondUserName(paneldata::CurrentCfg), kTypedName);
    }
    // The questions asked so far all came before the close, the save dialog showed, and the
    // file at path holds the edit; the program holds the defaults.
    void ExpectTheEditSavedTo(const QString& path, size_t asked, bool saveDialog) const {
        ASSERT_EQ(questions.size(), asked);
        for (const SaveQuestion& q : questions) ExpectTheQuestionBeforeTheClose(q);
        EXPECT_TRUE(saveDialog);
        ExpectDisconnectedWithTheDefaults();
        EXPECT_EQ(SecondUserNameInFile(path), kTypedName);
    }

    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::LivedInPanel> livedIn;
    QTemporaryDir folder;
    std::vector<SaveQuestion> questions;
    std::vector<std::string> hungUpDevices;  // the panel's device at each HangUp, in turn
    MessageBoxHook recorder;
};

}  // namespace

TEST_F(EditorLostLink, OnlyUnsentEditsAreOfferedAndYesSavesThemToAFileThatOpenReadsBack) {
    // The usual mask, which leaves new files readable to all.
    const ScopedUmask mask(022);
    // Nothing edited: the editor closes without a question.
    bool unexpectedDialog = false;
    CancelNextFileDialog(QStringLiteral("editor_lostlink_unexpected_dialog"), &unexpectedDialog);
    LoseLinkInEditor({}, QStringLiteral("editor_lostlink_unedited"));
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(unexpectedDialog);
    DropPendingWaits();
    ExpectDisconnectedWithTheDefaults();

    // A name typed on a new connection, then the line hangs up: Yes, and a file name.
    StartLivedInPanel();
    const QString path = folder.filePath(QStringLiteral("lost link.vdg"));
    bool saveDialog = false;
    ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_lostlink_question"));
    TypeIntoNextFileDialog(path, QStringLiteral("editor_lostlink_save_dialog"), false, &saveDialog);
    LoseLinkInEditor(kTypedName, QStringLiteral("editor_lostlink_edited"));
    ASSERT_EQ(questions.size(), 1u);
    ExpectTheQuestionBeforeTheClose(questions[0]);
    EXPECT_TRUE(saveDialog);
    // The save reported no fault.
    EXPECT_TRUE(OnlyWarnings(2));
    ExpectDisconnectedWithTheDefaults();

    // The file holds the typed name, and only its owner may read it.
    ASSERT_TRUE(QFile::exists(path)) << "files: " << FileNames(folder.path()).toStdString();
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(SecondUserNameInFile(path), kTypedName);

    // The editor, offline now, opens the file: the table shows the name again.
    bool openDialog = false;
    InConfigMode([&](CConfigModeDlg* editor) {
        EditorDriver::SizeForUse(editor);
        EXPECT_NE(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
        TypeIntoNextFileDialog(path, QStringLiteral("editor_lostlink_open_dialog"), false,
                               &openDialog);
        ClickConfigButton(editor, kOpenButton);
        ASSERT_TRUE(WaitFor([&] { return openDialog && editor->m_filePath == path; }, 10000));
        RunEditorEvents();
        EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
        SavePictureWithCaption(editor, QStringLiteral("editor_lostlink_opened"));
        QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
    });
    EXPECT_TRUE(OnlyWarnings(2));
}

// The line hangs up while the panel has the image but has not yet confirmed it: the send
// fails, and the edits it did not deliver are offered to a file.
TEST_F(EditorLostLink, ALinkLostDuringASendOffersTheEditsItDidNotDeliver) {
    panelsim::SimulatorOptions options;
    options.acknowledgeConfiguration = false;
    StartLivedInPanel(options);
    const QString path = folder.filePath(QStringLiteral("during send.vdg"));
    bool saveDialog = false;
    ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_lostlink_send_question"));
    TypeIntoNextFileDialog(path, QStringLiteral("editor_lostlink_send_save_dialog"), false,
                           &saveDialog);
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(kTypedName));
        ASSERT_EQ(editor->m_configSent, 0);
        // The line goes once the image has reached the panel.
        const HangUpWhenStored hangUp(*panel, *commands);
        boxes.Answer(IDYES);  // "update the panel?"
        ClickConfigButton(editor, kSendButton);
        ASSERT_TRUE(WaitFor([&] { return hangUp.HungUp(); }, 20000));
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 20000))
            << "boxes: " << BoxTexts();
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 20000)) << "boxes: " << BoxTexts();
    });
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    ExpectTheEditSavedTo(path, 1, saveDialog);
}

// No to the question saves nothing and closes the editor.
TEST_F(EditorLostLink, NoClosesWritingNothing) {
    const QString prefix = QStringLiteral("editor_lostlink_no");
    ClickInNextQuestion(QMessageBox::No, prefix + QStringLiteral("_question"));
    bool dialogSeen = false;
    CancelNextFileDialog(prefix + QStringLiteral("_save_dialog"), &dialogSeen);
    LoseLinkInEditor(kTypedName, prefix);
    ASSERT_EQ(questions.size(), 1u);
    ExpectTheQuestionBeforeTheClose(questions[0]);
    EXPECT_FALSE(dialogSeen);
    DropPendingWaits();
    EXPECT_EQ(FileNames(folder.path()), QString());
    EXPECT_TRUE(OnlyWarnings(1));
    ExpectDisconnectedWithTheDefaults();
}

// Yes to the question, and then no file written: the file dialog cancelled, or a save the
// system refuses (onto a named pipe). Neither decides anything: each time the editor stays
// open on the edit, without the link, and its next close asks again. Yes and a file name then
// save the edit, and the editor closes.
TEST_F(EditorLostLink, AYesThatWritesNoFileKeepsTheEditorOpenOnTheEditsAndAsksAgain) {
    const QString pipe = folder.filePath(QStringLiteral("pipe.vdg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = folder.filePath(QStringLiteral("after yes.vdg"));
    bool cancelledDialog = false;
    bool refusedDialog = false;
    bool savedDialog = false;
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(kTypedName));
        ASSERT_EQ(editor->m_configSent, 0);
        // The line hangs up: Yes, and the file dialog cancelled.
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_keptyes_question_cancel"));
        CancelNextFileDialog(QStringLiteral("editor_keptyes_dialog_cancelled"), &cancelledDialog);
        HangUp();
        EXPECT_TRUE(cancelledDialog);
        ExpectKeptOnTheEdit(editor, 1, QStringLiteral("editor_keptyes_after_cancel"));
        const size_t warnings = boxes.Boxes().size();
        // Esc: asked again; Yes, and the pipe's name typed, which the save refuses.
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_keptyes_question_refused"));
        TypeIntoNextFileDialog(pipe, QStringLiteral("editor_keptyes_dialog_refused"), true,
                               &refusedDialog);
        {
            testfifo::FifoWatchdog watchdog(QFile::encodeName(pipe).toStdString());
            QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
            ASSERT_TRUE(WaitFor([&] { return questions.size() == 2 && !FindShown<QMessageBox>(); }));
            EXPECT_FALSE(watchdog.Stop()) << "the save waited on the pipe";
        }
        EXPECT_TRUE(refusedDialog);
        ASSERT_EQ(boxes.Boxes().size(), warnings + 1) << "boxes: " << BoxTexts();
        EXPECT_EQ(boxes.Boxes().back().text,
                  QStringLiteral("Cannot create file\n%1!\r\nNot a regular file\r\n").arg(pipe));
        ExpectKeptOnTheEdit(editor, 2, QStringLiteral("editor_keptyes_after_refusal"));
        // The close request: asked again; Yes and a file name save it, and the editor closes.
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_keptyes_question_saved"));
        TypeIntoNextFileDialog(path, QStringLiteral("editor_keptyes_dialog_saved"), false,
                               &savedDialog);
        SendCloseRequest(editor);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 20000)) << "boxes: " << BoxTexts();
    });
    ExpectTheEditSavedTo(path, 3, savedDialog);
}

// The question to save after a send that the lost link cut short, closed without an answer by
// the close request a window manager sends and then by Esc: each time the editor stays open
// on the edit, without the link, and its next close asks again. Yes then saves the edit, and
// once the editor has closed the program holds the defaults.
TEST_F(EditorLostLink, AClosedSaveQuestionKeepsTheEditorOpenOnTheEditsAndAsksAgain) {
    panelsim::SimulatorOptions options;
    options.acknowledgeConfiguration = false;
    StartLivedInPanel(options);
    const QString path = folder.filePath(QStringLiteral("kept.vdg"));
    bool saveDialog = false;
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(kTypedName));
        ASSERT_EQ(editor->m_configSent, 0);
        {
            const HangUpWhenStored hangUp(*panel, *commands);
            CloseNextQuestion(QStringLiteral("editor_kept_question_closed"));
            boxes.Answer(IDYES);  // "update the panel?"
            ClickConfigButton(editor, kSendButton);
            ASSERT_TRUE(WaitFor([&] { return hangUp.HungUp(); }, 20000));
            ASSERT_TRUE(WaitFor(
                [&] {
                    return !questions.empty() && !FindShown<QMessageBox>() && !main->IsLinkBusy();
                },
                20000))
                << "boxes: " << BoxTexts();
        }
        ExpectKeptOnTheEdit(editor, 1, QStringLiteral("editor_kept_after_close"));
        EscapeInNextQuestion(QStringLiteral("editor_kept_question_escape"));
        QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
        ExpectKeptOnTheEdit(editor, 2, QStringLiteral("editor_kept_after_escape"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_kept_question_yes"));
        TypeIntoNextFileDialog(path, QStringLiteral("editor_kept_save_dialog"), false, &saveDialog);
        SendCloseRequest(editor);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 20000)) << "boxes: " << BoxTexts();
    });
    ExpectTheEditSavedTo(path, 3, saveDialog);
}
