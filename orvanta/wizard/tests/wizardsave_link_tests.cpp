// The wizard's end without a link, as a Technician meets it: the program with the real link
// library against the panel simulator, the link drops during the walk, the walk goes on over
// the configuration the program holds, and its end asks whether to save it. Yes opens the file
// dialog, where a file name is typed; the file written holds the edits made before the drop
// and after it, and only its owner may read it. No writes nothing; Yes that writes no file
// goes back to the page. However the walk ends, the program then holds the defaults, as after
// any disconnect.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/config/configglobals.h"
#include "orvanta/configfile/configcodec.h"
#include "orvanta/configfile/devicelistlines.h"
#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/controls/packdigitstring.h"
#include "orvanta/programmodel.h"
#include "orvanta/wizard/tests/pagefixture.h"
#include "orvanta/wizard/tests/wizardlinkfixture.h"
#include "paneldata/fields.h"
#include "paneldata/structures.h"
#include "testing/fifowatchdog.h"

namespace {

namespace cfg = paneldata::cfg;

constexpr int kRussian = 4;  // interface language of code page 1251

// Whether the program holds what a disconnect leaves: the working image and STAT (with the
// device lists) as a fresh reset to the defaults makes them.
::testing::AssertionResult HoldsTheDefaults() {
    const uint8_t* stat = paneldata::StructBuffer(paneldata::kSTAT);
    const std::vector<uint8_t> cfgHeld(paneldata::CurrentCfg, paneldata::CurrentCfg + paneldata::kCfgSize);
    const std::vector<uint8_t> statHeld(stat, stat + paneldata::kStatSize);
    const bool live = paneldata::CurrentCfg == paneldata::CFG;
    ResetProgramModelToDefaults();
    if (!live)
        return ::testing::AssertionFailure() << "the working image is not CFG";
    if (cfgHeld != std::vector<uint8_t>(paneldata::CFG, paneldata::CFG + paneldata::kCfgSize))
        return ::testing::AssertionFailure() << "the working image is not the defaults";
    if (statHeld != std::vector<uint8_t>(stat, stat + paneldata::kStatSize))
        return ::testing::AssertionFailure() << "STAT is not reset";
    return ::testing::AssertionSuccess();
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
    // The panel hangs up while a page is shown; returns once the program has disconnected.
    void DropLink() {
        panel->Hangup();
        ASSERT_TRUE(WaitFor([this] { return !main->m_bConnected && !main->IsLinkBusy(); }, 15000));
    }

    QTemporaryDir folder;
    std::vector<MessageBoxRequest> questions;
    MessageBoxHook recorder;
};

TEST_F(WizardSaveLink, YesAfterTheLinkDroppedSavesTheEditsToTheFileNamed) {
    // The usual mask, which leaves new files readable to all.
    const ScopedUmask mask(022);
    // Names in Cyrillic letters, stored in code page 1251.
    UseInterfaceLanguage(kRussian);
    // Channel 2 is an active CID PSTN channel.
    panel->model().WriteU32(paneldata::kCFG, cfg::alt_flags_channel_type + 4, 4);
    panel->model().WriteU32(paneldata::kCFG, cfg::Active_Channel, 0x03);
    // The panel's title "Dom", which no step shows.
    panel->model().WriteU32(paneldata::kCFG, cfg::panel_title, 0x006D6F44);
    int page = 0;
    auto picture = [&page](CWizardBaseDlg* p) {
        PagePicture(p, QStringLiteral("wizard_offline_%1").arg(page++, 2, 10, QLatin1Char('0')));
    };
    auto next = [&](CWizardBaseDlg* p) {
        picture(p);
        ClickPageButton(p, IDC_NEXT);
    };
    // Steps 0 to 8 are edited while the link is up, the rest after the panel hung up.
    PageScript script;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code
        TypeInto(p, 0, 1, QStringLiteral("56789"));
        next(p);
    });
    script.Then(next);  // 1 date and time: sent to the panel while the link is up
    script.Then(next);  // 2 channel types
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
    script.Then([&](CWizardBaseDlg* p) {  // 9 exit delay zones: the panel hangs up, then back
        DropLink();
        picture(p);
        ClickPageButton(p, IDC_PREV);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 8 again: the identifier learnt before the drop
        EXPECT_EQ(CellText(p, 4, 1), "1193046");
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
    WaitForWalkEnd(script, 90000);
    SavePictureWithCaption(main.get(), QStringLiteral("wizard_offline_main_window"));
    EXPECT_EQ(page, 21);
    EXPECT_FALSE(main->m_bConnected);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].owner, main.get());
    EXPECT_TRUE(dialogSeen);
    // The lost link's warning is the only other box: the save reported no fault.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].style & MB_ICONMASK, UINT(MB_ICONERROR));
    EXPECT_EQ(ConfigModified, 0);
    // The walk has ended: the disconnect's reset is finished.
    EXPECT_TRUE(HoldsTheDefaults());

    const QString path = folder.filePath(QStringLiteral("house one.vdg"));
    ASSERT_TRUE(QFile::exists(path)) << "files: " << FileNames(folder.path()).toStdString();
    // It holds the codes and the password.
    EXPECT_EQ(ModeOf(path), 0600);
    const std::string text = FileBytes(path).toStdString();
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(text, image.data());
    auto word = [&image](uint32_t offset) { return paneldata::Load32(image.data() + offset); };
    auto name = [&image](uint32_t offset) {
        return QByteArray(reinterpret_cast<const char*>(image.data() + offset),
                          qsizetype(strnlen(reinterpret_cast<const char*>(image.data() + offset), 16)));
    };
    // Typed while the link was up.
    EXPECT_EQ(word(cfg::installer_code), PackDigitString("56789", TRUE));
    EXPECT_EQ(name(cfg::phone_number_or_server_address + 50), QByteArray("03-55512"));
    EXPECT_EQ(word(cfg::account_number), 0x12Bu);
    EXPECT_EQ(name(cfg::area_name), QByteArray("\xCE\xF4\xE8\xF1"));
    EXPECT_EQ(word(cfg::exit_delay_time), 45u);
    // What the panel held and the wizard left alone.
    EXPECT_EQ(name(cfg::panel_title), QByteArray("Dom"));
    // Typed after the drop.
    EXPECT_EQ(name(cfg::zone_name), QByteArray("\xCA\xF3\xF5\xED\xFF"));
    EXPECT_EQ(name(cfg::user_name), QByteArray("\xC0\xED\xED\xE0"));
    EXPECT_EQ(word(cfg::user_code + 4), PackDigitString("2468", TRUE));
    EXPECT_EQ(word(cfg::remote_access_password), PackDigitString("87654321", TRUE));
    // The zone learnt before the drop is on the device-list line.
    ConfigDeviceLists lists{};
    ConfigDeviceListFlags flags;
    ApplyDeviceListLines(text, lists, flags);
    EXPECT_EQ(paneldata::DeviceIdValue(lists.radioZones.ids[4]), 1193046u);
}

// Yes to the save question after the drop, and then no file written: the file dialog
// cancelled, or a save the system refuses (onto a named pipe). Neither decides anything: each
// time the user is back on the page the walk ended on, with the edits, and the next end asks
// again. Yes and a file name then save the edits, and the walk ends.
TEST_F(WizardSaveLink, AYesThatWritesNoFileGoesBackToThePageAndAsksAgain) {
    const QString pipe = folder.filePath(QStringLiteral("pipe.vdg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = folder.filePath(QStringLiteral("after yes.vdg"));
    const uint32_t typedCode = PackDigitString("56789", TRUE);
    std::optional<testfifo::FifoWatchdog> watchdog;
    bool cancelledDialog = false;
    bool refusedDialog = false;
    bool savedDialog = false;
    QString description;
    auto backOnThePage = [&](CWizardBaseDlg* p, const QString& picture) {
        EXPECT_EQ(p->m_description, description);
        EXPECT_EQ(ConfigModified, 1);
        EXPECT_EQ(paneldata::Load32(paneldata::CurrentCfg + cfg::installer_code), typedCode);
        PagePicture(p, picture);
    };
    PageScript script;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code
        TypeInto(p, 0, 1, QStringLiteral("56789"));
        ClickPageButton(p, IDC_NEXT);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: the panel hangs up; Esc, Yes, Cancel
        description = p->m_description;
        DropLink();
        PagePicture(p, QStringLiteral("wizard_keptyes_page"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_keptyes_question_cancel"));
        CancelNextFileDialog(QStringLiteral("wizard_keptyes_dialog_cancelled"), &cancelledDialog);
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // the same page: Esc, Yes, the pipe's name
        EXPECT_TRUE(cancelledDialog);
        backOnThePage(p, QStringLiteral("wizard_keptyes_after_cancel"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_keptyes_question_refused"));
        TypeIntoNextFileDialog(pipe, QStringLiteral("wizard_keptyes_dialog_refused"), true,
                               &refusedDialog);
        watchdog.emplace(QFile::encodeName(pipe).toStdString());
        PageKey(p, Qt::Key_Escape);
    });
    script.Then([&](CWizardBaseDlg* p) {  // and again: the close box, Yes and a file name
        EXPECT_FALSE(watchdog->Stop()) << "the save waited on the pipe";
        EXPECT_TRUE(refusedDialog);
        backOnThePage(p, QStringLiteral("wizard_keptyes_after_refusal"));
        ClickInNextQuestion(QMessageBox::Yes, QStringLiteral("wizard_keptyes_question_saved"));
        TypeIntoNextFileDialog(path, QStringLiteral("wizard_keptyes_dialog_saved"), false,
                               &savedDialog);
        SendCloseRequest(p);
    });
    StartWalk(script);
    WaitForWalkEnd(script, 30000);
    EXPECT_TRUE(savedDialog);
    ASSERT_EQ(questions.size(), 3u);
    for (const MessageBoxRequest& q : questions) {
        EXPECT_EQ(q.text, QStringLiteral("Do you wish to save your changes?\r\n"));
        EXPECT_EQ(q.owner, main.get());
    }
    // The lost link's warning and the refusal.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text,
              QStringLiteral("Cannot create file\n%1!\r\nNot a regular file\r\n").arg(pipe));
    EXPECT_EQ(ConfigModified, 0);
    std::vector<uint8_t> image(paneldata::kCfgSize, 0);
    ReadConfigFile(FileBytes(path).toStdString(), image.data());
    EXPECT_EQ(paneldata::Load32(image.data() + cfg::installer_code), typedCode);
    EXPECT_TRUE(HoldsTheDefaults());
}

// A walk after the drop that saves nothing: the question answered No, or a walk cancelled
// without an edit, which asks nothing.
enum class UnsavedAnswer { No, NotAsked };

struct UnsavedEnd {
    const char* name;
    UnsavedAnswer answer;
};

class WizardUnsavedEnd : public WizardSaveLink, public ::testing::WithParamInterface<UnsavedEnd> {};

TEST_P(WizardUnsavedEnd, WritesNothingAndEndsWithTheDefaults) {
    const UnsavedEnd& c = GetParam();
    const QString prefix = QStringLiteral("wizard_offline_%1").arg(QLatin1String(c.name));
    const bool edit = c.answer != UnsavedAnswer::NotAsked;
    PageScript script;
    script.Then([&](CWizardBaseDlg* p) {  // 0 installer code, typed while the link is up
        if (edit)
            TypeInto(p, 0, 1, QStringLiteral("56789"));
        PagePicture(p, prefix + QStringLiteral("_00"));
        ClickPageButton(p, IDC_NEXT);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 1 date and time: the panel hangs up, then back
        DropLink();
        PagePicture(p, prefix + QStringLiteral("_01"));
        ClickPageButton(p, IDC_PREV);
    });
    script.Then([&](CWizardBaseDlg* p) {  // 0 again: the code typed before the drop; Cancel
        if (edit) {
            EXPECT_EQ(CellText(p, 0, 1), "56789");
        }
        PagePicture(p, prefix + QStringLiteral("_02"));
        PageKey(p, Qt::Key_Escape);
    });
    ClickInNextQuestion(QMessageBox::No, prefix + QStringLiteral("_question"));
    bool dialogSeen = false;
    CancelNextFileDialog(prefix + QStringLiteral("_unexpected_dialog"), &dialogSeen);
    StartWalk(script, prefix);
    WaitForWalkEnd(script, 90000);
    if (edit) {
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text, QStringLiteral("Do you wish to save your changes?\r\n"));
    } else {
        EXPECT_TRUE(questions.empty());
    }
    EXPECT_FALSE(dialogSeen);
    DropPendingWaits();
    EXPECT_EQ(FileNames(folder.path()), QString());
    EXPECT_EQ(ConfigModified, 0);
    EXPECT_FALSE(main->m_bConnected);
    EXPECT_TRUE(HoldsTheDefaults());
}

INSTANTIATE_TEST_SUITE_P(AfterTheLinkDropped, WizardUnsavedEnd,
                         ::testing::Values(UnsavedEnd{"no", UnsavedAnswer::No},
                                           UnsavedEnd{"cancel_unedited", UnsavedAnswer::NotAsked}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
