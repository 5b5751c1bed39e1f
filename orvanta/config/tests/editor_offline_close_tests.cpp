// The editor opened without a panel, as an Administrator meets it: Configuration pressed on the
// main window, user 2's name typed into the table, the editor closed with Esc or its close
// button. Closing after changes not saved asks "Do you wish to save your changes?": Yes opens
// the file dialog and the file written holds the edit, No closes; the question closed without
// an answer, or Yes and then no file written, leaves the editor open on the edit. The program
// keeps what the editor changed, and Configuration shows it again; nothing changed since the
// last Open, New or Save asks nothing. A name typed and not confirmed counts as typed.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/typededit.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/mainbuttons.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/mainwindowfixture.h"
#include "paneldata/structures.h"

namespace {

// How the user closes the editor.
enum class Close { kEscape, kCloseButton };

class EditorOfflineClose : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The save question is a real box the user answers; every other box goes to the
        // recorder.
        ShowSaveQuestions(questions, recorder);
        // The Administrator, without a panel.
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow(1, QStringLiteral("admin")));
        ASSERT_FALSE(main->m_bConnected);
    }
    void TearDown() override {
        DropPendingWaits();
        SetMessageBoxHook(std::move(recorder));
        ConfigModified = 0;
        MainWindowTest::TearDown();
    }
    // Clicks Configuration and runs work while the editor shows; the work closes the editor.
    void InEditor(const std::function<void(CConfigModeDlg*, EditorDriver&)>& work) {
        bool ran = false;
        WhenShown([] { return FindShown<CConfigModeDlg>(); },
                  [&](QWidget* w) {
                      auto* editor = static_cast<CConfigModeDlg*>(w);
                      EditorDriver::SizeForUse(editor);
                      EditorDriver driver(editor);
                      work(editor, driver);
                      ran = true;
                  });
        ClickButton(kButtonConfig);
        ASSERT_TRUE(WaitFor(
            [&] { return ran && ActiveConfigModeDlg == nullptr && main->isVisible(); }, 20000))
            << "boxes: " << questions.size() << " questions, " << boxes.Boxes().size() << " others";
    }
    // Closes the editor as the user does and lets the close run.
    static void CloseEditor(CConfigModeDlg* editor, Close how) {
        if (how == Close::kEscape)
            QTest::keyClick(editor->m_table.DataList(), Qt::Key_Escape);
        else
            SendCloseRequest(editor);
        RunEditorEvents();
    }
    void TypeName(CConfigModeDlg* editor, EditorDriver& user) const {
        user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(kTypedName));
        ASSERT_EQ(SecondUserName(paneldata::CurrentCfg), kTypedName);
        ASSERT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
    }
    // The editor still open on the edit after the questions asked so far.
    void ExpectKeptOnTheEdit(CConfigModeDlg* editor, size_t asked, const QString& picture) const {
        ASSERT_EQ(questions.size(), asked);
        ExpectTheSaveQuestion(questions.back());
        ExpectTheEditorOnTheEdit(editor, picture);
    }
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    QTemporaryDir folder;
    std::vector<SaveQuestion> questions;
    MessageBoxHook recorder;
};

}  // namespace

TEST_F(EditorOfflineClose, ChangesAreOfferedAndOnlyNoOrAFileWrittenClosesTheEditor) {
    const QString path = Path("offline.vdg");
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        ASSERT_NO_FATAL_FAILURE(TypeName(editor, user));
        SavePictureWithCaption(editor, QStringLiteral("editor_offline_close_edited"));

        // Esc on the question: back in the editor on the edit.
        EscapeInNextQuestion(QStringLiteral("editor_offline_close_question"));
        CloseEditor(editor, Close::kEscape);
        ExpectKeptOnTheEdit(editor, 1, QStringLiteral("editor_offline_close_kept_escape"));

        // The question's close button: the same.
        CloseNextQuestion(QStringLiteral("editor_offline_close_question_closed"));
        CloseEditor(editor, Close::kCloseButton);
        ExpectKeptOnTheEdit(editor, 2, QStringLiteral("editor_offline_close_kept_closed"));

        // Yes, then the file dialog cancelled: nothing saved, nothing decided.
        bool cancelled = false;
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_offline_close_question_yes"));
        CancelNextFileDialog(QStringLiteral("editor_offline_close_cancelled_dialog"), &cancelled);
        CloseEditor(editor, Close::kEscape);
        ASSERT_TRUE(WaitFor([&] { return cancelled && questions.size() == 3; }));
        RunEditorEvents();
        ExpectKeptOnTheEdit(editor, 3, QStringLiteral("editor_offline_close_kept_cancelled"));
        EXPECT_TRUE(FileNames(folder.path()).isEmpty()) << FileNames(folder.path()).toStdString();

        // Yes and a file name: the file is written and the editor closes.
        bool saved = false;
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("editor_offline_close_question_yes2"));
        TypeIntoNextFileDialog(path, QStringLiteral("editor_offline_close_save_dialog"), false,
                               &saved);
        CloseEditor(editor, Close::kCloseButton);
        ASSERT_TRUE(WaitFor([&] { return saved && editor->IsEnded(); }));
    });
    ASSERT_EQ(questions.size(), 4u);
    ExpectTheSaveQuestion(questions[3]);
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text.toStdString();
    EXPECT_EQ(SecondUserNameInFile(path), kTypedName);
    EXPECT_EQ(ConfigModified, 0);

    // The program still holds the edit: Configuration shows it again, and with nothing changed
    // since the save the close asks nothing.
    InEditor([&](CConfigModeDlg* editor, EditorDriver&) {
        EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
        SavePictureWithCaption(editor, QStringLiteral("editor_offline_close_reopened"));
        CloseEditor(editor, Close::kEscape);
    });
    EXPECT_EQ(questions.size(), 4u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(EditorOfflineClose, NoClosesWithoutAFileAndTheProgramKeepsTheEdit) {
    bool dialog = false;
    CancelNextFileDialog(QStringLiteral("editor_offline_close_unexpected_dialog"), &dialog);
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        ASSERT_NO_FATAL_FAILURE(TypeName(editor, user));
        ClickInNextQuestion(QMessageBox::No, QStringLiteral("editor_offline_close_question_no"));
        CloseEditor(editor, Close::kEscape);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }));
    });
    ASSERT_EQ(questions.size(), 1u);
    ExpectTheSaveQuestion(questions[0]);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(FileNames(folder.path()).isEmpty());
    EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), kTypedName);

    // No was the answer: the editor shows the edit again and its close asks nothing more.
    InEditor([&](CConfigModeDlg* editor, EditorDriver&) {
        EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), kTypedName);
        SavePictureWithCaption(editor, QStringLiteral("editor_offline_close_after_no"));
        CloseEditor(editor, Close::kCloseButton);
    });
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Unchanged, changed and then saved, replaced by New (which saves the changes first) or by
// Open: the close asks nothing.
TEST_F(EditorOfflineClose, NothingChangedSinceTheLastOpenNewOrSaveAsksNothing) {
    InEditor([&](CConfigModeDlg* editor, EditorDriver&) { CloseEditor(editor, Close::kEscape); });
    EXPECT_TRUE(questions.empty());

    const QString saved = Path("saved.vdg");
    const QString beforeNew = Path("before new.vdg");
    const struct {
        int button;
        bool edit;            // the name typed first
        const QString& file;  // typed into the file dialog the command opens
        const char* picture;
    } commands[] = {
        {kSaveButton, true, saved, "editor_offline_close_after_save"},
        {kNewButton, true, beforeNew, "editor_offline_close_after_new"},
        {kOpenButton, false, saved, "editor_offline_close_after_open"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.picture);
        InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
            if (c.edit) {
                ASSERT_NO_FATAL_FAILURE(TypeName(editor, user));
            }
            bool answered = false;
            TypeIntoNextFileDialog(c.file, {}, false, &answered);
            ClickConfigButton(editor, c.button);
            ASSERT_TRUE(WaitFor([&] { return answered && !FindShown<QFileDialog>(); }));
            RunEditorEvents();
            EXPECT_EQ(ConfigModified, 0);
            // After New the defaults show; after Open the file's name.
            EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol) == kTypedName,
                      c.button != kNewButton);
            SavePictureWithCaption(editor, QString::fromLatin1(c.picture));
            CloseEditor(editor, Close::kEscape);
        });
        EXPECT_EQ(SecondUserNameInFile(c.file), kTypedName);
    }
    EXPECT_TRUE(questions.empty());
    // The check after Open reads a file with its device lines: no box.
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text.toStdString();
}

// A name typed into the cell and not confirmed with Enter: a close of the window, by the window
// manager's close request or by the command the main window's close sends, takes it as Enter
// would and asks to save it; after No the program holds it. Esc in the cell drops the typing
// instead: the cell shows its name again and the close then asks nothing.
TEST_F(EditorOfflineClose, ACloseTakesTextTypedWithoutEnterEscInTheCellDropsIt) {
    const struct {
        const char* name;
        QByteArray typed;
        void (*close)(CConfigModeDlg*);
    } closes[] = {
        {"close_request", "Robin", [](CConfigModeDlg* e) { SendCloseRequest(e); }},
        {"main_window_close", "Morgan", [](CConfigModeDlg* e) { SendCommand(e, IDCANCEL); }},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        const QString prefix = QStringLiteral("editor_typed_%1").arg(QLatin1String(c.name));
        const size_t asked = questions.size();
        InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
            const QByteArray before = SecondUserName(paneldata::CurrentCfg);
            ASSERT_NO_FATAL_FAILURE(
                user.TypeWithoutEnter(kUserRow, kNameCol, QString::fromLatin1(c.typed)));
            ASSERT_TRUE(editor->m_table.IsEditing());
            EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), before) << "stored before the close";
            SavePictureWithCaption(editor, prefix + QStringLiteral("_typed"));
            ClickInNextQuestion(QMessageBox::No, prefix + QStringLiteral("_question"));
            c.close(editor);
            RunEditorEvents();
            ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); })) << "the close asked nothing";
        });
        ASSERT_EQ(questions.size(), asked + 1);
        const SaveQuestion& q = questions.back();
        EXPECT_EQ(q.request.text, QStringLiteral("Do you wish to save your changes?\r\n"));
        EXPECT_TRUE(q.editorShown);
        EXPECT_EQ(q.nameInTable, c.typed);
        EXPECT_EQ(q.nameInModel, c.typed);
        EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), c.typed);
    }

    const size_t asked = questions.size();
    InEditor([&](CConfigModeDlg* editor, EditorDriver& user) {
        ASSERT_NO_FATAL_FAILURE(user.TypeWithoutEnter(kUserRow, kNameCol, QStringLiteral("Gone")));
        QTest::keyClick(editor->m_table.ActiveEditor(), Qt::Key_Escape);
        RunEditorEvents();
        EXPECT_FALSE(editor->m_table.IsEditing());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->m_table.GetCellText(kUserRow, kNameCol), QByteArray("Morgan"));
        SavePictureWithCaption(editor, QStringLiteral("editor_typed_escape"));
        SendCloseRequest(editor);
        RunEditorEvents();
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded(); }));
    });
    EXPECT_EQ(questions.size(), asked);
    EXPECT_EQ(SecondUserName(paneldata::CurrentCfg), QByteArray("Morgan"));
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text.toStdString();
}
