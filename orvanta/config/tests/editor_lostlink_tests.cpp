// The editor at a lost link, as an Administrator meets it: the real link library against the
// lived-in simulator, a user name typed into the table, then the panel's line hangs up. An
// editor that holds edits the panel has not taken asks whether to save them before it closes:
// Yes opens the file dialog, and the file written holds the edit, which the editor's Open
// reads back; No or a cancelled file dialog write nothing. The question closed without an
// answer keeps the editor open on the edit, without the link, and its next close asks again.
// An editor with nothing unsent asks nothing. However it closes, the program then holds the
// defaults, as after any disconnect.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/hangupwhenstored.h"
#include "orvanta/tests/linkfixture.h"
#include "orvanta/utilitydialogs.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelpictures.h"

namespace {

using namespace std::chrono_literals;
namespace cf = paneldata::cfg;

// User 2's name on the first page of the editor, and what the user types over it.
constexpr int kUserRow = 1;
constexpr int kNameCol = 1;
// The editor's fourth drawn button.
constexpr int kSendButton = 3;
const QByteArray kTypedName("Robin");

// The name of user 2 in a configuration image.
QByteArray SecondUserName(const uint8_t* image) {
    const char* name = reinterpret_cast<const char*>(image + cf::user_name + 16);
    return QByteArray(name, qsizetype(strnlen(name, 16)));
}

// The question to save, and what stood on the screen and in the model while it showed.
struct SaveQuestion {
    MessageBoxRequest request;
    bool editorShown = false;
    QByteArray nameInTable;
    QByteArray nameInModel;
    bool waitBoxShown = false;
};

class EditorLostLink : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        StartLivedInPanel();
        ASSERT_TRUE(folder.isValid());
        // The save question is a real box the user answers; every other box goes to the
        // recorder.
        recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            if ((r.style & MB_TYPEMASK) != MB_YESNO || r.caption != InterfaceText(97))
                return recorder(r);
            SaveQuestion seen;
            seen.request = r;
            if (auto* editor = qobject_cast<CConfigModeDlg*>(r.owner)) {
                seen.editorShown = editor->isVisible() && !editor->IsEnded();
                seen.nameInTable = editor->m_table.GetCellText(kUserRow, kNameCol);
            }
            seen.nameInModel = SecondUserName(paneldata::CurrentCfg);
            seen.waitBoxShown = FindShown<CWaitDlg>() != nullptr;
            questions.push_back(seen);
            return ShowRealBox(r);
        });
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
    // Every box but the questions was the lost link's warning.
    ::testing::AssertionResult OnlyWarnings(size_t count) const {
        if (boxes.Boxes().size() != count)
            return ::testing::AssertionFailure() << "boxes: " << BoxTexts();
        for (const MessageBoxRequest& b : boxes.Boxes())
            if (b.text != QStringLiteral("Remote access disconnected"))
                return ::testing::AssertionFailure() << "boxes: " << BoxTexts();
        return ::testing::AssertionSuccess();
    }
    void ExpectTheQuestionBeforeTheClose(const SaveQuestion& q) const {
        EXPECT_EQ(q.request.text, QStringLiteral("Do you wish to save your changes?\r\n"));
        EXPECT_EQ(q.request.caption, QStringLiteral("Save Configuration"));
        EXPECT_EQ(q.request.style & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_YESNO | MB_ICONQUESTION));
        // Asked over the editor, which still shows the edit, before the model is reset and
        // before the disconnect's wait box comes up.
        EXPECT_TRUE(q.editorShown);
        EXPECT_EQ(q.nameInTable, kTypedName);
        EXPECT_EQ(q.nameInModel, kTypedName);
        EXPECT_FALSE(q.waitBoxShown);
    }
    // The program after the disconnect: no link, no editor, the defaults.
    void ExpectDisconnectedWithTheDefaults() const {
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(ActiveConfigModeDlg, nullptr);
        EXPECT_EQ(paneldata::CurrentCfg, paneldata::CFG);
        EXPECT_NE(SecondUserName(paneldata::CurrentCfg), kTypedName);
    }

    std::unique_ptr<panelsim::PanelPictures> pictures;
    std::unique_ptr<panelsim::LivedInPanel> livedIn;
    QTemporaryDir folder;
    std::vector<SaveQuestion> questions;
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
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(SecondUserName(image.data()), kTypedName);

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
        std::atomic<bool> hungUp{false};
        std::thread line([&] {
            while (commands->ConfigurationsStored() == 0 && !hungUp.load())
                std::this_thread::sleep_for(2ms);
            panel->Hangup();
            hungUp.store(true);
        });
        boxes.Answer(IDYES);  // "update the panel?"
        ClickConfigButton(editor, kSendButton);
        const bool lineWent = WaitFor([&] { return hungUp.load(); }, 20000);
        if (!lineWent)
            hungUp.store(true);
        line.join();
        ASSERT_TRUE(lineWent);
        ASSERT_TRUE(WaitFor([&] { return !main->m_bConnected && !main->IsLinkBusy(); }, 20000))
            << "boxes: " << BoxTexts();
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 20000)) << "boxes: " << BoxTexts();
    });
    EXPECT_EQ(commands->ConfigurationsStored(), 1u);
    ASSERT_EQ(questions.size(), 1u);
    ExpectTheQuestionBeforeTheClose(questions[0]);
    EXPECT_TRUE(saveDialog);
    ExpectDisconnectedWithTheDefaults();
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(SecondUserName(image.data()), kTypedName);
}

// Answers that save nothing: No, or Yes and then Cancel in the file dialog.
enum class Answer { No, CancelFileDialog };

struct UnsavedCase {
    const char* name;
    Answer answer;
};

class EditorLostLinkUnsaved : public EditorLostLink,
                              public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(EditorLostLinkUnsaved, ClosesWritingNothing) {
    const UnsavedCase& c = GetParam();
    const QString prefix = QStringLiteral("editor_lostlink_%1").arg(QLatin1String(c.name));
    ClickInNextQuestion(c.answer == Answer::No ? QMessageBox::No : QMessageBox::Yes,
                        prefix + QStringLiteral("_question"));
    bool dialogSeen = false;
    CancelNextFileDialog(prefix + QStringLiteral("_save_dialog"), &dialogSeen);
    LoseLinkInEditor(kTypedName, prefix);
    ASSERT_EQ(questions.size(), 1u);
    ExpectTheQuestionBeforeTheClose(questions[0]);
    EXPECT_EQ(dialogSeen, c.answer == Answer::CancelFileDialog);
    DropPendingWaits();
    EXPECT_EQ(FileNames(folder.path()), QString());
    EXPECT_TRUE(OnlyWarnings(1));
    ExpectDisconnectedWithTheDefaults();
}

INSTANTIATE_TEST_SUITE_P(AtALostLink, EditorLostLinkUnsaved,
                         ::testing::Values(UnsavedCase{"no", Answer::No},
                                           UnsavedCase{"cancel_file_dialog",
                                                       Answer::CancelFileDialog}),
                         [](const auto& info) { return std::string(info.param.name); });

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
        auto keptOnTheEdit = [&](size_t asked, const QString& picture) {
            ASSERT_EQ(questions.size(), asked) << "boxes: " << BoxTexts();
            EXPECT_TRUE(editor->isVisible());
            EXPECT_FALSE(editor->IsEnded());
            EXPECT_EQ(ActiveConfigModeDlg, editor);
            EXPECT_FALSE(main->m_bConnected);
            EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
            EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), kTypedName);
            SavePictureWithCaption(editor, picture);
        };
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
        keptOnTheEdit(1, QStringLiteral("editor_kept_after_close"));
        EscapeInNextQuestion(QStringLiteral("editor_kept_question_escape"));
        QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
        keptOnTheEdit(2, QStringLiteral("editor_kept_after_escape"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_kept_question_yes"));
        TypeIntoNextFileDialog(path, QStringLiteral("editor_kept_save_dialog"), false, &saveDialog);
        SendCloseRequest(editor);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }, 20000)) << "boxes: " << BoxTexts();
    });
    ASSERT_EQ(questions.size(), 3u);
    for (const SaveQuestion& q : questions) ExpectTheQuestionBeforeTheClose(q);
    EXPECT_TRUE(saveDialog);
    ExpectDisconnectedWithTheDefaults();
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(SecondUserName(image.data()), kTypedName);
}
