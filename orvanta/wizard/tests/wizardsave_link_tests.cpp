// The wizard's end without a link, as a Technician meets it: the program with the real link
// library against the panel simulator, the link drops during the walk, the walk goes on over
// the configuration the program holds, and its end asks whether to save it. Yes opens the file
// dialog, where a file name is typed; the file written holds the edits. No writes nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/configglobals.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/tests/wizardlinkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"

namespace {

namespace cfg = paneldata::cfg;

constexpr int kRussian = 4;  // interface language of code page 1251

// Shows the box itself, with the hook that answers boxes set aside until it is closed.
int ShowRealBox(const MessageBoxRequest& request) {
    MessageBoxHook hook = SetMessageBoxHook({});
    const int id = RunMessageBox(request);
    SetMessageBoxHook(std::move(hook));
    return id;
}

QString FileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '));
}

std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class WizardSaveLink : public WizardLink {
protected:
    void SetUp() override {
        WizardLink::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The save question is a real box the user clicks; every other box goes to the
        // recorder as before.
        recorder = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            if ((r.style & MB_TYPEMASK) != MB_YESNO)
                return recorder(r);
            questions.push_back(r);
            return ShowRealBox(r);
        });
    }
    void TearDown() override {
        SetMessageBoxHook(std::move(recorder));
        WizardLink::TearDown();
    }
    // Clicks the button of the next question box once it shows, after a picture of it.
    static void ClickInNextQuestion(QMessageBox::StandardButton button, const QString& picture) {
        WhenShown([] { return FindShown<QMessageBox>(); },
                  [button, picture](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      SavePictureWithCaption(box, picture);
                      QAbstractButton* answer = box->button(button);
                      ASSERT_NE(answer, nullptr);
                      QTest::mouseClick(answer, Qt::LeftButton);
                  });
    }
    // Connects through the dialog, clicks Configuration and types the two codes; the walk's
    // pages then come up one by one for the script.
    void StartWalk(PageScript& script, const QString& picture) {
        OpenMainWindow(0);
        ConnectDialogAnswer answer;
        answer.picture = picture + QStringLiteral("_connect");
        ConnectThroughDialog(answer);
        ASSERT_TRUE(main->m_bConnected);
        script.Start();
        AnswerCodes(picture + QStringLiteral("_code"));
        ClickButton(kButtonConfig);
    }
    // The panel hangs up while a page is shown; returns once the program has disconnected.
    void DropLink() {
        panel->Hangup();
        ASSERT_TRUE(WaitFor([this] { return !main->m_bConnected && !main->IsLinkBusy(); }, 15000));
    }
    // Waits until the walk has ended: every scripted page done and no page, box or file
    // dialog shown any more.
    void WaitForWalkEnd(const PageScript& script) {
        ASSERT_TRUE(WaitFor(
            [&] {
                return script.Done() && !FindShown<CWizardBaseDlg>() && !FindShown<QMessageBox>() &&
                       !FindShown<QFileDialog>();
            },
            90000));
        RunEvents();
    }

    QTemporaryDir folder;
    std::vector<MessageBoxRequest> questions;
    MessageBoxHook recorder;
};

TEST_F(WizardSaveLink, YesAfterTheLinkDroppedSavesTheEditsToTheFileNamed) {
    // Names in Cyrillic letters, stored in code page 1251.
    UseInterfaceLanguage(kRussian);
    // Channel 2 is an active CID PSTN channel.
    panel->model().WriteU32(paneldata::kCFG, cfg::alt_flags_channel_type + 4, 4);
    panel->model().WriteU32(paneldata::kCFG, cfg::Active_Channel, 0x03);
    int page = 0;
    auto picture = [&page](CWizardBaseDlg* p) {
        PagePicture(p, QStringLiteral("wizard_offline_%1").arg(page++, 2, 10, QLatin1Char('0')));
    };
    auto next = [&](CWizardBaseDlg* p) {
        picture(p);
        ClickPageButton(p, IDC_NEXT);
    };
    PageScript script;
    script.Then(next);  // 0 installer code
    script.Then(next);  // 1 date and time: sent to the panel while the link is up
    script.Then([&](CWizardBaseDlg* p) {  // 2 channel types: the panel hangs up
        DropLink();
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 3 addresses: letters in a phone number
        TypeInto(p, 1, 1, QStringLiteral("03-555ab12"));
        next(p);
    });
    script.Then(next);  // 4 back-up
    script.Then([&](CWizardBaseDlg* p) {  // 5 accounts
        TypeInto(p, 1, 1, QStringLiteral("1a2b"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 6 area names
        TypeInto(p, 0, 1, QStringLiteral("Офис"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 7 exit delays
        TypeInto(p, 0, 1, QStringLiteral("45"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 8 learn radio zones
        TypeInto(p, 4, 1, QStringLiteral("1193046"));
        next(p);
    });
    script.Then(next);  // 9 exit delay zones
    script.Then(next);  // 10 stay mode zones
    script.Then([&](CWizardBaseDlg* p) {  // 11 zone names
        TypeInto(p, 0, 1, QStringLiteral("Кухня"));
        EXPECT_EQ(CellText(p, 0, 1), QByteArray("\xCA\xF3\xF5\xED\xFF"));
        next(p);
    });
    script.Then(next);  // 12 zones per area
    script.Then(next);  // 13 entry delays
    script.Then([&](CWizardBaseDlg* p) {  // 14 user names
        TypeInto(p, 0, 1, QStringLiteral("Анна"));
        next(p);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 15 user codes
        TypeInto(p, 1, 1, QStringLiteral("2468"));
        next(p);
    });
    script.Then(next);  // 16 pendants
    script.Then(next);  // 18 users per area
    script.Then([&](CWizardBaseDlg* p) {  // 19 remote-access password, DONE
        TypeInto(p, 0, 1, QStringLiteral("87654321"));
        picture(p);
        ClickPageButton(p, IDOK);
    });
    // A name without the suffix, as a user types it; the dialog adds ".vdg".
    bool dialogSeen = false;
    ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_offline_save_question"));
    TypeIntoNextFileDialog(folder.filePath(QStringLiteral("house one")),
                           QStringLiteral("wizard_offline_save_dialog"), false, &dialogSeen);
    StartWalk(script, QStringLiteral("wizard_offline"));
    WaitForWalkEnd(script);
    SavePictureWithCaption(main.get(), QStringLiteral("wizard_offline_main_window"));
    EXPECT_EQ(page, 19);
    EXPECT_FALSE(main->m_bConnected);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].owner, main.get());
    EXPECT_TRUE(dialogSeen);
    // The lost link's warning is the only other box: the save reported no fault.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_EQ(ConfigModified, 0);

    const QString path = folder.filePath(QStringLiteral("house one.vdg"));
    ASSERT_TRUE(QFile::exists(path)) << "files: " << FileNames(folder.path()).toStdString();
    const std::string text = FileBytes(path);
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(text, image.data());
    auto word = [&image](uint32_t offset) { return paneldata::Load32(image.data() + offset); };
    auto name = [&image](uint32_t offset) {
        return QByteArray(reinterpret_cast<const char*>(image.data() + offset),
                          qsizetype(strnlen(reinterpret_cast<const char*>(image.data() + offset), 16)));
    };
    EXPECT_EQ(name(cfg::phone_number_or_server_address + 50), QByteArray("03-55512"));
    EXPECT_EQ(word(cfg::account_number), 0x12Bu);
    EXPECT_EQ(name(cfg::area_name), QByteArray("\xCE\xF4\xE8\xF1"));
    EXPECT_EQ(word(cfg::exit_delay_time), 45u);
    EXPECT_EQ(name(cfg::zone_name), QByteArray("\xCA\xF3\xF5\xED\xFF"));
    EXPECT_EQ(name(cfg::user_name), QByteArray("\xC0\xED\xED\xE0"));
    EXPECT_EQ(word(cfg::user_code + 4), PackDigitString("2468", TRUE));
    EXPECT_EQ(word(cfg::remote_access_password), PackDigitString("87654321", TRUE));
    // The learnt zone's identifier is on the device-list line.
    ConfigDeviceLists lists{};
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(text, lists, flags);
    EXPECT_EQ(paneldata::DeviceIdValue(lists.radioZones.ids[4]), 1193046u);
}

TEST_F(WizardSaveLink, NoAfterTheLinkDroppedWritesNothing) {
    PageScript script;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code: the panel hangs up, then an edit
        DropLink();
        TypeInto(p, 0, 1, QStringLiteral("56789"));
        PagePicture(p, QStringLiteral("wizard_offline_no_00"));
        ClickPageButton(p, IDC_NEXT);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: Cancel
        PagePicture(p, QStringLiteral("wizard_offline_no_01"));
        PageKey(p, Qt::Key_Escape);
    });
    ClickInNextQuestion(QMessageBox::No, QStringLiteral("wizard_offline_no_question"));
    bool dialogSeen = false;
    CancelNextFileDialog(QStringLiteral("wizard_offline_no_unexpected_dialog"), &dialogSeen);
    StartWalk(script, QStringLiteral("wizard_offline_no"));
    WaitForWalkEnd(script);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, QStringLiteral("Do you wish to save your changes?\r\n"));
    EXPECT_FALSE(dialogSeen);
    DropPendingWaits();
    EXPECT_EQ(FileNames(folder.path()), QString());
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_FALSE(main->m_bConnected);
}

}  // namespace
