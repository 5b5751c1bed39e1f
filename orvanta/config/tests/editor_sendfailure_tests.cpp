// The panel killed during the editor's send, as an Administrator meets it: the real link library
// against the lived-in simulator, a user name typed into the table, Send and Yes, and the
// panel's line hangs up once the panel has the image but before it confirms it. The boxes come
// one at a time, each over the window it belongs to: the send's failure box is read and closed
// over the editor, and only then does the disconnect ask whether to save the edits.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/tests/editorfixture.h"
#include "orvanta/config/tests/typededit.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/controls/extlistctrl.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/orvanta.h"
#include "orvanta/platform/messagebox.h"
#include "orvanta/tests/hangupwhenstored.h"
#include "orvanta/tests/linkfixture.h"
#include "paneldata/structures.h"
#include "testing/panelsim/livedinpanel.h"
#include "testing/panelsim/panelpictures.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSendButton = 3;

// A box as it came: its text, whether another box was still up, and whether its owner was
// on the screen when it came and, for a real box, when it was answered.
struct BoxSeen {
    std::string text;
    bool overAnotherBox = false;
    bool ownerShown = false;
    bool ownerShownAtAnswer = false;
};

class EditorSendFailure : public MainWindowLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowLinkTest::SetUp());
        panelsim::SimulatorOptions options;
        options.acknowledgeConfiguration = false;
        StartPanel(options);
        livedIn = std::make_unique<LivedIn>(*panel, *commands);
        // The failure box and the save question are real boxes, each read for a moment and
        // then answered with a click (OK, and No); the others go to the recorder.
        hook = [this](const MessageBoxRequest& r) {
            BoxSeen seen;
            seen.text = r.text.toStdString();
            seen.overAnotherBox = FindShown<QMessageBox>() != nullptr;
            seen.ownerShown = r.owner && r.owner->isVisible();
            order.push_back(seen);
            const size_t at = order.size() - 1;
            int id;
            if (r.caption == InterfaceText(11))
                id = ReadThenClick(r, QMessageBox::Ok, pictures + QStringLiteral("_error"));
            else if (r.caption == InterfaceText(97))
                id = ReadThenClick(r, QMessageBox::No, pictures + QStringLiteral("_question"));
            else
                id = recorder(r);
            const QPointer<QWidget> owner = r.owner;
            order[at].ownerShownAtAnswer = owner && owner->isVisible();
            return id;
        };
        recorder = SetMessageBoxHook(hook);
    }
    void TearDown() override {
        SetMessageBoxHook(std::move(recorder));
        main.reset();
        livedIn.reset();  // before the panel and its commands
        MainWindowLinkTest::TearDown();
    }
    // Shows the box itself, and while it is up a box that comes on top is seen as well. A
    // moment after it shows, a picture of it and a click, again until it has gone.
    int ReadThenClick(const MessageBoxRequest& r, QMessageBox::StandardButton button,
                      const QString& picture) {
        MessageBoxRequest real = r;
        real.shown = [this, button, picture, kept = r.shown](QWidget* w) {
            if (kept)
                kept(w);
            SetMessageBoxHook(hook);
            auto* reader = new QTimer(w);
            QObject::connect(reader, &QTimer::timeout, w, [w, button, picture] {
                auto* box = static_cast<QMessageBox*>(w);
                SavePictureWithCaption(box, picture);
                QTest::mouseClick(box->button(button), Qt::LeftButton);
            });
            reader->start(300);
        };
        SetMessageBoxHook({});
        const int id = RunMessageBox(real);
        SetMessageBoxHook(hook);
        return id;
    }
    std::string Order() const {
        std::string texts;
        for (const BoxSeen& b : order) texts += b.text + " | ";
        return texts;
    }
    // Connects as the Administrator, opens the editor and types the name; work runs while the
    // editor shows and the editor has ended when it returns.
    void InEditorWithTheName(const std::function<void(CConfigModeDlg*, EditorDriver&)>& work) {
        ConnectAsAdministrator();
        AnswerCodePrompts({QString::fromLatin1(panelsim::kLivedInInstallerCode)});
        InConfigMode(
            [&](CConfigModeDlg* editor) {
                EditorDriver::SizeForUse(editor);
                EditorDriver user(editor);
                user.TypeIntoCell(kUserRow, kNameCol, QString::fromLatin1(kTypedName));
                ASSERT_EQ(editor->m_configSent, 0);
                work(editor, user);
            },
            60000);
    }
    // Yes to the send that start asks for, and the panel's line hangs up once the panel has
    // the image; returns once the editor has ended and the link is idle.
    void SendAndLoseTheLink(CConfigModeDlg* editor, const std::function<void()>& start) {
        const HangUpWhenStored hangUp(*panel, *commands);
        boxes.Answer(IDYES);  // "update the panel?"
        start();
        ASSERT_TRUE(WaitFor([&] { return hangUp.HungUp(); }, 20000));
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded() && !main->IsLinkBusy(); }, 20000))
            << Order();
    }
    // The boxes of a send whose failure ended the link, one after another: the question, the
    // lost link's warning, the failure and the question to save; none is left up.
    void ExpectTheLostLinksBoxes() const {
        EXPECT_FALSE(main->m_bConnected);
        EXPECT_EQ(Order(), "Do you wish to update control panel's configuration?\r\n | " +
                               HungUpWarning(panel->devicePath()).toStdString() +
                               " | "
                               "Update configuration Critical Error!\n"
                               "Connection to control panel was lost! (" +
                               panel->devicePath() +
                               ": hung up)\r\n | "
                               "Do you wish to save your changes?\r\n | ");
        EXPECT_EQ(FindShown<QMessageBox>(), nullptr);
    }

    // The lived-in panel's behaviours beside its commands.
    struct LivedIn {
        LivedIn(panelsim::PanelSimulator& panel, panelsim::PanelCommands& commands)
            : pictures(panel), behaviour(panel, commands, pictures, 1h) {}
        panelsim::PanelPictures pictures;
        panelsim::LivedInPanel behaviour;
    };
    std::unique_ptr<LivedIn> livedIn;
    // The names of the boxes' pictures begin with it.
    QString pictures = QStringLiteral("editor_sendfailure");
    std::vector<BoxSeen> order;
    MessageBoxHook hook;
    MessageBoxHook recorder;
};

}  // namespace

TEST_F(EditorSendFailure, TheFailureBoxIsClosedBeforeTheDisconnectAsksToSave) {
    InEditorWithTheName([&](CConfigModeDlg* editor, EditorDriver&) {
        SavePictureWithCaption(editor, QStringLiteral("editor_sendfailure_editor"));
        SendAndLoseTheLink(editor, [&] { ClickConfigButton(editor, kSendButton); });
    });
    ExpectTheLostLinksBoxes();
    for (const BoxSeen& b : order) {
        SCOPED_TRACE(b.text);
        EXPECT_FALSE(b.overAnotherBox);
    }
    // The failure box and the question come, and are answered, over the editor.
    ASSERT_EQ(order.size(), 4u);
    for (size_t i : {2u, 3u}) {
        SCOPED_TRACE(order[i].text);
        EXPECT_TRUE(order[i].ownerShown);
        EXPECT_TRUE(order[i].ownerShownAtAnswer);
    }
}

// The editor closed with Esc after the name was typed, Yes to the send, and the panel stores
// the image but never confirms it while the link stays: after the failure box the user is
// back in the editor with the edit, still connected, and the next close offers the send
// again, which this time the panel takes.
TEST_F(EditorSendFailure, ASendThatFailsAtTheCloseWhileTheLinkStaysLeavesTheEditorOnTheEdit) {
    pictures = QStringLiteral("editor_closefailure");
    size_t stored = 0;
    InEditorWithTheName([&](CConfigModeDlg* editor, EditorDriver& user) {
        boxes.Answer(IDYES);  // "update the panel?"
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
        ASSERT_TRUE(
            WaitFor([&] { return !FindShown<QMessageBox>() && !main->IsLinkBusy(); }, 20000))
            << Order();
        // Back in the editor, on the edit, with the link.
        EXPECT_EQ(Order(),
                  "Do you wish to update control panel's configuration?\r\n | "
                  "Update configuration Critical Error!\n"
                  "Control panel did not confirm the configuration!\r\n | ");
        EXPECT_TRUE(main->m_bConnected);
        EXPECT_EQ(editor->m_configSent, 0);
        stored = commands->ConfigurationsStored();
        EXPECT_GE(stored, 2u) << "sent again while not confirmed";
        ExpectTheEditorOnTheEdit(editor, QStringLiteral("editor_closefailure_back"));
        // The panel confirms again; the next close asks again, and Yes sends the edit.
        panelsim::SimulatorOptions options = panel->options();
        options.acknowledgeConfiguration = true;
        panel->SetOptions(options);
        order.clear();
        boxes.Answer(IDYES);
        QTest::keyClick(user.Table().DataList(), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return editor->IsEnded() && !main->IsLinkBusy(); }, 20000))
            << Order();
    });
    EXPECT_EQ(Order(),
              "Do you wish to update control panel's configuration?\r\n | "
              "Update configuration successfully completed!\r\n | ");
    EXPECT_TRUE(main->m_bConnected);
    EXPECT_EQ(commands->ConfigurationsStored(), stored + 1);
    EXPECT_EQ(SecondUserName(panel->model().Structure(paneldata::kCFG).data()), kTypedName);
    EXPECT_TRUE(WaitForConfigModeExit());
}

// The same close, and the panel's line hangs up once it has the image: the failure ended the
// link, so the disconnect asks whether to save the edits, and its No closes the editor.
TEST_F(EditorSendFailure, ASendWhoseFailureEndsTheLinkAtTheCloseAsksToSaveThenCloses) {
    pictures = QStringLiteral("editor_closelostlink");
    InEditorWithTheName([&](CConfigModeDlg* editor, EditorDriver& user) {
        SendAndLoseTheLink(editor,
                           [&] { QTest::keyClick(user.Table().DataList(), Qt::Key_Escape); });
    });
    ExpectTheLostLinksBoxes();
}
