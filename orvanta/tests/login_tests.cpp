// The application log-in with its two user types, the password change (also one that cannot
// be stored), and the code prompt.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "orvanta/configfile/tests/filemode.h"
#include "orvanta/enterpass.h"
#include "orvanta/interfacetexts.h"
#include "orvanta/logindlg.h"
#include "orvanta/passwordstore.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/testsupport.h"

namespace {

// Drives the log-in dialog and the code prompt with simulated mouse and keys, and checks results,
// message boxes and what ends up in the profile. An Entry says what a user would enter; RunLogIn
// arms a callback for the moment the dialog is shown, then blocks in DoModal while the callback
// has Type fill the fields and press OK. The profile is the state that successive log-ins of a
// test share, so their order matters: a changed password or a rewritten entry is seen by the next
// RunLogIn. The code prompt is tested the same way, with its dialog built directly in the test.
struct Entry {
    // Two arguments give a plain log-in, five give one with a password change: with {1, "admin"}
    // change stays false and Type leaves the two new-password fields alone.
    Entry(int r, QString p, bool c = false, QString n = {}, QString t = {})
        : row(r),
          password(std::move(p)),
          change(c),
          newPassword(std::move(n)),
          retype(std::move(t)) {}
    int row;
    QString password;
    bool change;
    QString newPassword;
    QString retype;
};

// Presses a button of the dialog.
using Press = std::function<void(QWidget* button)>;

void Click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Fills the dialog as a user would and presses OK (and, when the dialog stays open, Cancel).
void Type(CLogInDlg* dlg, const Entry& e, const Press& pressOk) {
    // Row 0 is the Technician, row 1 the Administrator.
    dlg->m_cbUserType->setCurrentIndex(e.row);
    QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_PASSWORD), e.password);
    if (e.change) {
        // The new-password fields stay hidden until this box is ticked, so the click comes before
        // the typing. It is aimed near the corner because QTest otherwise clicks the centre, which
        // can lie beyond the part of a check box that reacts.
        QTest::mouseClick(dlg->GetDlgItem(IDC_LOGIN_CHANGE), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_NEWPASS), e.newPassword);
        QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_RETYPE), e.retype);
    }
    // Pressing goes through the caller's function so that a test can change conditions for just
    // this click, as the file-size limit does.
    pressOk(dlg->GetDlgItem(IDOK));
}

// Runs a log-in with the entry; returns the dialog's result.
int RunLogIn(const Entry& e, bool* stayedOpen = nullptr, const QString& picture = QString(),
             const Press& pressOk = Click) {
    CLogInDlg dlg(nullptr);
    // The callback has to be armed before DoModal, which does not return until the dialog closes.
    // It holds references to locals of this function, which live on because DoModal runs in the
    // same frame.
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget*) {
                  if (!picture.isEmpty())
                      SavePicture(&dlg, picture);
                  Type(&dlg, e, pressOk);
                  // A right or a wrong password closes the dialog at OK; only a refused or
                  // unstored new password leaves it open. Cancel then ends it, since DoModal would
                  // otherwise never return.
                  if (dlg.isVisible()) {
                      // This is only ever set to true, so the caller must start it at false.
                      if (stayedOpen)
                          *stayedOpen = true;
                      if (!picture.isEmpty())
                          SavePicture(&dlg, picture + QStringLiteral("_after"));
                      QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
                  }
              });
    return dlg.DoModal();
}

}  // namespace

class LogIn : public ProgramTest {};

TEST_F(LogIn, FreshProfileTechnicianWithEmptyPasswordAndAdministratorWithTheDefault) {
    struct Case {
        Entry entry;
        int result;
        int lastUser;
    };
    // The cases share one profile and run in order: Last User goes from 0 to 1 at the third case,
    // and the wrong passwords after it leave 1 in place. Upper and lower case count, so "Admin" is
    // refused.
    const Case cases[] = {
        {{0, QString()}, IDOK, 0},
        {{0, QStringLiteral("x")}, kLogInWrongPassword, 0},
        {{1, QStringLiteral("admin")}, IDOK, 1},
        {{1, QStringLiteral("Admin")}, kLogInWrongPassword, 1},
        {{1, QString()}, kLogInWrongPassword, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunLogIn(c.entry), c.result)
            << c.entry.row << " " << c.entry.password.toStdString();
        // The fallback of -1 matches no row, so a missing entry fails the check.
        EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Last User"), -1), c.lastUser);
    }
}

TEST_F(LogIn, TheDialogShowsTheLabelsAndPreselectsTheLastUser) {
    // Written before the dialog is built, so that the value is there when the dialog chooses its
    // row.
    WriteProfileInt(kProfileSection, QStringLiteral("Last User"), 1);
    CLogInDlg dlg(nullptr);
    WhenShown(
        [] { return FindShown<CLogInDlg>(); },
        [&](QWidget*) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Application Log In"));
            EXPECT_EQ(dlg.m_cbUserType->count(), 2);
            EXPECT_EQ(dlg.m_cbUserType->currentText(), QStringLiteral("Administrator"));
            EXPECT_EQ(dlg.m_cbUserType->itemData(0).toInt(), 0);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_LOGIN_TYPELABEL), QStringLiteral("User Type :"));
            EXPECT_EQ(dlg.GetDlgItemText(IDC_LOGIN_CHANGE), QStringLiteral("Change password"));
            EXPECT_FALSE(dlg.GetDlgItem(IDC_LOGIN_NEWPASS)->isVisible());
            // The folded height is measured first, because the checks below are relative to it:
            // ticking the box adds 60 and moves the focus to the new password, unticking takes the
            // 60 away again.
            const int folded = dlg.height();
            QTest::mouseClick(dlg.GetDlgItem(IDC_LOGIN_CHANGE), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(dlg.height(), folded + 60);
            EXPECT_TRUE(dlg.GetDlgItem(IDC_LOGIN_NEWPASS)->isVisible());
            EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_LOGIN_NEWPASS));
            SavePicture(&dlg, QStringLiteral("login_change_password"));
            QTest::mouseClick(dlg.GetDlgItem(IDC_LOGIN_CHANGE), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_EQ(dlg.height(), folded);
            SavePicture(&dlg, QStringLiteral("login"));
            // Esc closes the dialog, which lets DoModal return IDCANCEL.
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(LogIn, PasswordsLongerThanTenCannotBeTyped) {
    CLogInDlg dlg(nullptr);
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget*) {
                  // Eleven letters are typed and the field keeps the first ten; the "k" is
                  // dropped.
                  QTest::keyClicks(dlg.GetDlgItem(IDC_LOGIN_PASSWORD),
                                   QStringLiteral("abcdefghijk"));
                  EXPECT_EQ(dlg.GetDlgItemText(IDC_LOGIN_PASSWORD), QStringLiteral("abcdefghij"));
                  QTest::keyClick(&dlg, Qt::Key_Escape);
              });
    dlg.DoModal();
}

TEST_F(LogIn, ChangedPasswordIsStoredAsAHashAndUsedNextTime) {
    EXPECT_EQ(RunLogIn({1, QStringLiteral("admin"), true, QStringLiteral("New4pass"),
                        QStringLiteral("New4pass")}),
              IDOK);
    // The entry's number is one above the row: row 1 keeps its password in Description2, row 0 in
    // Description1.
    const QString stored = GetProfileString(kProfileSection, QStringLiteral("Description2"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("New4pass")));
    // Once an entry is stored, the default "admin" no longer opens the log-in, and "new4pass"
    // fails for its small n.
    EXPECT_EQ(RunLogIn({1, QStringLiteral("admin")}), kLogInWrongPassword);
    EXPECT_EQ(RunLogIn({1, QStringLiteral("new4pass")}), kLogInWrongPassword);
    EXPECT_EQ(RunLogIn({1, QStringLiteral("New4pass")}), IDOK);
    // The Technician's password is untouched.
    EXPECT_EQ(RunLogIn({0, QString()}), IDOK);
}

TEST_F(LogIn, RefusedNewPasswordsKeepTheDialogOpen) {
    struct Case {
        QString newPassword, retype;
        int text;
        UINT icon;
    };
    // Differing entries give text 179 as a warning. Equal ones with a space, a hyphen or nothing
    // in them give text 180 as an error.
    const Case cases[] = {
        {QStringLiteral("abc1"), QStringLiteral("abc2"), 179, MB_ICONWARNING},
        {QStringLiteral("ab c1"), QStringLiteral("ab c1"), 180, MB_ICONERROR},
        {QStringLiteral("pass-1"), QStringLiteral("pass-1"), 180, MB_ICONERROR},
        {QString(), QString(), 180, MB_ICONERROR},  // a new password may not be empty
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the count of one box from including those of earlier
        // cases.
        MessageBoxRecorder seen;
        bool stayed = false;
        // The empty old password is right here, so the refusal comes from the new password alone.
        // An empty picture name makes RunLogIn save none.
        EXPECT_EQ(RunLogIn({0, QString(), true, c.newPassword, c.retype}, &stayed,
                           c.text == 179 ? QStringLiteral("login_refused_new") : QString()),
                  IDCANCEL);
        EXPECT_TRUE(stayed) << c.newPassword.toStdString();
        // An assertion that stops the test, because the lines below index the first box.
        ASSERT_EQ(seen.Boxes().size(), 1u);
        EXPECT_EQ(seen.Boxes()[0].text, QString::fromLatin1(GetInterfaceText(c.text)));
        EXPECT_EQ(seen.Boxes()[0].caption, QStringLiteral("Warning!"));
        EXPECT_EQ(seen.Boxes()[0].style & MB_ICONMASK, c.icon);
        // A refused change must leave no entry behind; the next case also depends on this, as it
        // logs in with the empty password again.
        EXPECT_FALSE(ProfileHasEntry(kProfileSection, QStringLiteral("Description1")));
    }
}

// A folder where the settings file should be holds no settings that can be read: no password
// opens it, not the fresh profile's either, and the new one is not stored anywhere.
TEST_F(LogIn, NewPasswordWhereAFolderStandsForTheSettingsFileIsRefusedAndTheOldOneStays) {
    const QString file = ProfileFilePath();
    QFile::remove(file);
    // Without the folder in place the log-in would meet an ordinary fresh profile and the empty
    // password would be accepted.
    ASSERT_TRUE(QDir().mkpath(file));
    MessageBoxRecorder seen;
    // The empty password would open a fresh profile, but here it counts as wrong. The dialog
    // therefore closes without a message box, and there is no need to ask whether it stayed open.
    EXPECT_EQ(RunLogIn({0, QString(), true, QStringLiteral("Tech42"), QStringLiteral("Tech42")},
                       nullptr, QStringLiteral("login_password_folder_profile")),
              kLogInWrongPassword);
    EXPECT_TRUE(seen.Boxes().empty());
    EXPECT_TRUE(QDir(file).isEmpty());
    // This removes the folder itself too, so the profile is fresh again and the two log-ins below
    // show that "Tech42" was not kept in memory either.
    ASSERT_TRUE(QDir(file).removeRecursively());
    EXPECT_EQ(RunLogIn({0, QString()}), IDOK) << "the old password is still the one";
    EXPECT_EQ(RunLogIn({0, QStringLiteral("Tech42")}), kLogInWrongPassword);
}

struct UnwritableCase {
    const char* name;
    mode_t mode;   // of the settings file while the change is tried
    rlim_t limit;  // file-size limit while OK is pressed; 0: none
    const char* cause;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it must
// stay in the namespace of UnwritableCase. Without it the raw bytes of the struct would be
// printed, pointers included.
void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnstoredPasswordChange : public LogIn,
                               public ::testing::WithParamInterface<UnwritableCase> {};

// A settings file its user made read-only, or a disk that is full: the change is reported as
// before and does not take effect; the old password keeps working for the rest of the run and
// the new one does not.
TEST_P(UnstoredPasswordChange, TheOldPasswordKeepsWorkingAndTheNewOneDoesNot) {
    const UnwritableCase& c = GetParam();
    // A first change that succeeds creates the settings file and makes "abc1" the old password, so
    // what follows cannot be mistaken for the default "admin" still working.
    ASSERT_EQ(RunLogIn({1, QStringLiteral("admin"), true, QStringLiteral("abc1"),
                        QStringLiteral("abc1")}),
              IDOK);
    const QString file = ProfileFilePath();
    // Taken before the failing change, to be compared byte by byte at the end.
    const QByteArray stored = FileBytes(file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);

    MessageBoxRecorder seen;
    bool stayed = false;
    EXPECT_EQ(
        RunLogIn({1, QStringLiteral("abc1"), true, QStringLiteral("new2"), QStringLiteral("new2")},
                 &stayed, QStringLiteral("login_unstored_%1").arg(QLatin1String(c.name)),
                 [&](QWidget* ok) {
                     // The limit lasts only for this click. RunLogIn saves its pictures before and
                     // after it, and those files would run into the limit as well.
                     const FileSizeLimit limit(c.limit);
                     // This must hold for the read-only case too, where the limit is 0 and none is
                     // wanted.
                     EXPECT_TRUE(limit.IsSet());
                     Click(ok);
                 }),
        IDCANCEL);
    EXPECT_TRUE(stayed) << "the dialog stays open";
    ASSERT_EQ(seen.Boxes().size(), 1u);
    // Path and cause go into a single arg() call, so a "%2" occurring in the path would not be
    // replaced by the cause.
    EXPECT_EQ(seen.Boxes()[0].text.toStdString(),
              QStringLiteral("Cannot create file\n%1!\r\n%2\r\n").arg(file, c.cause).toStdString());
    EXPECT_EQ(seen.Boxes()[0].style & MB_ICONMASK, UINT(MB_ICONERROR));

    // These log-ins run while the file still has the mode of the case, so the old password must be
    // readable from a file with mode 0444.
    EXPECT_EQ(RunLogIn({1, QStringLiteral("abc1")}), IDOK) << "the old password";
    EXPECT_EQ(RunLogIn({1, QStringLiteral("new2")}), kLogInWrongPassword) << "the new password";
    // Compared after the later log-ins, so neither the failed change nor they may have altered the
    // file, not even by leaving it cut short.
    EXPECT_EQ(FileBytes(file), stored);
    EXPECT_EQ(ModeOf(file), int(c.mode));
    // Gives the owner write permission again, which mode 0444 had taken away.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
}

// Each case has one obstacle: 0444 with no limit fails on permission, 0600 with a limit of 16 on
// size. The last argument names the tests after the case, so a name may hold only letters, digits
// and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(, UnstoredPasswordChange,
                         ::testing::Values(UnwritableCase{"read_only_file", 0444, 0,
                                                          "Permission denied"},
                                           UnwritableCase{"full_disk", 0600, 16, "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogIn, OldScrambledPasswordIsAcceptedOnceAndRewrittenAsAHash) {
    QByteArray scrambled("Tech42");
    // Scrambles the bytes in place, so the array holds the old stored form from here on.
    ScramblePassword(scrambled.data(), int(scrambled.size()));
    EXPECT_NE(scrambled, QByteArray("Tech42"));
    // The old form is the entry's own name followed by the scrambled bytes. Latin-1 maps each byte
    // to one character, so no byte value is lost on the way.
    WriteProfileString(kProfileSection, QStringLiteral("Description1"),
                       QStringLiteral("Description1") + QString::fromLatin1(scrambled));
    EXPECT_EQ(RunLogIn({0, QStringLiteral("tech42")}), kLogInWrongPassword);
    // A wrong password must not trigger the rewriting; only the right one below turns the entry
    // into a hash.
    EXPECT_FALSE(IsPasswordHash(GetProfileString(kProfileSection, QStringLiteral("Description1"))));
    EXPECT_EQ(RunLogIn({0, QStringLiteral("Tech42")}), IDOK);
    const QString stored = GetProfileString(kProfileSection, QStringLiteral("Description1"));
    EXPECT_TRUE(IsPasswordHash(stored));
    // The second log-in is checked against the hash, the first was against the scrambled form.
    EXPECT_EQ(RunLogIn({0, QStringLiteral("Tech42")}), IDOK);
    EXPECT_EQ(RunLogIn({0, QString()}), kLogInWrongPassword);
}

TEST_F(LogIn, ScramblingTwiceGivesTheTextBack) {
    char text[] = "abcdefgh";
    ScramblePassword(text, 8);
    EXPECT_STRNE(text, "abcdefgh");
    // The same call undoes itself and returns the length it was given. The terminating zero lies
    // outside the 8 characters, so the array remains a valid C string.
    EXPECT_EQ(ScramblePassword(text, 8), 8);
    EXPECT_STREQ(text, "abcdefgh");
}

TEST_F(LogIn, TheAdministratorsDefaultIsASettingKeptAsAHash) {
    WriteProfileString(kProfileSection, QStringLiteral("AdministratorDefaultPassword"),
                       HashPassword(QStringLiteral("Site1234")));
    // With no password of the Administrator's own stored, the setting takes the place of "admin"
    // instead of being accepted beside it.
    EXPECT_EQ(RunLogIn({1, QStringLiteral("admin")}), kLogInWrongPassword);
    EXPECT_EQ(RunLogIn({1, QStringLiteral("Site1234")}), IDOK);
    // A value that is no hash is not taken as a password.
    WriteProfileString(kProfileSection, QStringLiteral("AdministratorDefaultPassword"),
                       QStringLiteral("plain"));
    EXPECT_EQ(RunLogIn({1, QStringLiteral("plain")}), kLogInWrongPassword);
    // With an unusable setting the built-in "admin" counts again. It also shows that logging in
    // with "Site1234" did not store that password as the Administrator's own.
    EXPECT_EQ(RunLogIn({1, QStringLiteral("admin")}), IDOK);
}

class CodePrompt : public ProgramTest {};

TEST_F(CodePrompt, DigitsFromTheKeyboardAndCheckedCharactersAtOk) {
    struct Case {
        QString typed;
        QString pasted;
        bool accepted;
        QString code;
    };
    // Typing and inserting take different ways: typed letters are dropped at once, even a B, so
    // "12a3B4" becomes "1234", while inserted text keeps its letters until OK checks them. There B
    // to E pass, A and a small f do not, and an empty code is accepted. Of nine digits typed,
    // eight remain.
    const Case cases[] = {
        {QStringLiteral("12a3B4"), QString(), true,
         QStringLiteral("1234")},  // letters cannot be typed
        {QString(), QStringLiteral("12BCDE"), true, QStringLiteral("12BCDE")},
        {QString(), QString(), true, QString()},
        {QString(), QStringLiteral("12A"), false, QString()},
        {QString(), QStringLiteral("9f"), false, QString()},
        {QStringLiteral("123456789"), QString(), true, QStringLiteral("12345678")},
    };
    for (const Case& c : cases) {
        MessageBoxRecorder seen;
        CEnterPass dlg(nullptr);
        dlg.m_strPrompt = QStringLiteral("Please enter installer password");
        bool stayed = false;
        WhenShown([] { return FindShown<CEnterPass>(); },
                  [&](QWidget*) {
                      auto* edit = dlg.DlgItem<QLineEdit>(IDC_ENTERPASS_EDIT);
                      EXPECT_EQ(dlg.GetDlgItemText(IDC_ENTERPASS_PROMPT), dlg.m_strPrompt);
                      QTest::keyClicks(edit, c.typed);
                      if (!c.pasted.isEmpty())
                          edit->insert(c.pasted);
                      // Only the nine-digit case is pictured, with the field filled to its limit.
                      if (c.typed.size() == 9)
                          SavePicture(&dlg, QStringLiteral("enterpass"));
                      QTest::keyClick(edit, Qt::Key_Return);
                      // Still visible after Return means the code was refused; Esc then closes the
                      // prompt so that DoModal returns.
                      if (dlg.isVisible()) {
                          stayed = true;
                          QTest::keyClick(&dlg, Qt::Key_Escape);
                      }
                  });
        const int result = dlg.DoModal();
        EXPECT_EQ(result == IDOK, c.accepted) << c.typed.toStdString() << c.pasted.toStdString();
        // Staying open and being accepted exclude each other, so a refused code must neither close
        // the prompt nor return IDOK.
        EXPECT_EQ(stayed, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dlg.m_strPassword, c.code);
            EXPECT_TRUE(seen.Boxes().empty());
        } else {
            ASSERT_EQ(seen.Boxes().size(), 1u);
            EXPECT_EQ(seen.Boxes()[0].text,
                      QStringLiteral("For password suitable characters '0...9,B,C,D,E' only!\r\n"));
            EXPECT_EQ(seen.Boxes()[0].caption, QStringLiteral("Error!"));
        }
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Log In"));
    }
}
