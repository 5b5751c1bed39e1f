// The start on a profile, as users sharing one machine meet it: the program runs once on a
// profile whatever the environment it is started in, and nothing another user writes into the
// shared folders decides that; a settings file that exists but cannot be read is never taken
// for a fresh profile (whose factory passwords would open the program); a save keeps the
// settings file's owner and mode, also when the superuser makes it, or is refused with its
// cause.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "orvanta/logindlg.h"
#include "orvanta/orvanta.h"
#include "orvanta/orvantadlg.h"
#include "orvanta/passwordstore.h"
#include "orvanta/platform/instancelock.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/ownusernamespace.h"
#include "orvanta/tests/passableabove.h"
#include "orvanta/tests/scopedenvironment.h"
#include "orvanta/tests/testsupport.h"

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

const QString kRunning = QStringLiteral(
    "One instance of application already runs.\nPlease close it before start the new one...");

struct FileOwner {
    uid_t user = 0;
    gid_t group = 0;
    mode_t mode = 0;
};

std::optional<FileOwner> OwnerOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileOwner{info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

bool GiveTo(const QString& path, uid_t user, gid_t group) {
    return chown(QFile::encodeName(path).constData(), user, group) == 0;
}

QString UserName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(geteuid());
}

class ProfileStart : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(shared.isValid());
    }
    void TearDown() override {
        if (QFileInfo(ProfileFolder()).isDir())
            QFile::setPermissions(ProfileFolder(), QFileDevice::ReadOwner |
                                                       QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
        QFile::remove(ProfileFilePath());
        ProgramTest::TearDown();
    }
    static QString ProfileFolder() { return QFileInfo(ProfileFilePath()).absolutePath(); }

    // Starts the program; a log-in window that shows is pictured, then left with Esc (the
    // start then ends). True when the log-in showed.
    bool Start(const QString& picture = QString()) {
        bool loggingIn = false;
        WhenShown([] { return FindShown<CLogInDlg>(); },
                  [&](QWidget* w) {
                      loggingIn = true;
                      if (!picture.isEmpty())
                          SavePicture(w, picture);
                      QTest::keyClick(w, Qt::Key_Escape);
                  });
        COrvantaApp app;
        EXPECT_EQ(app.InitInstance(QStringList{}), FALSE);
        if (!loggingIn)
            DropPendingWaits();
        return loggingIn;
    }
    // The texts of the boxes shown so far that say another copy runs.
    size_t RunningBoxes() const {
        size_t n = 0;
        for (const MessageBoxRequest& box : boxes.Boxes())
            n += box.text == kRunning;
        return n;
    }

    QTemporaryDir shared;  // stands for the machine's shared temporary folder
};

TEST_F(ProfileStart, OneProfileRunsOnceWhateverTheEnvironment) {
    InstanceLock running;  // a copy started from the desktop, in the test's own environment
    ASSERT_EQ(running.Acquire(), InstanceLock::Outcome::kHeld);
    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    const struct Case {
        const char* name;
        bool otherRuntime;  // else none
        bool otherTemporary;
    } cases[] = {
        {"started without the runtime folder (su, cron, a remote shell)", false, false},
        {"started without it, with another temporary folder", false, true},
        {"started with another runtime folder", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment runtime(
            "XDG_RUNTIME_DIR", c.otherRuntime ? std::optional(otherRuntime.path()) : std::nullopt);
        const ScopedEnvironment temporary(
            "TMPDIR", c.otherTemporary ? shared.path() : qEnvironmentVariable("TMPDIR"));
        const size_t before = boxes.Boxes().size();
        EXPECT_FALSE(Start()) << "a second copy logs in on the same profile";
        ASSERT_EQ(boxes.Boxes().size(), before + 1);
        EXPECT_EQ(boxes.Boxes().back().text.toStdString(), kRunning.toStdString());
        EXPECT_EQ(boxes.Boxes().back().caption.toStdString(), "Warning!");
    }
    SaveBoxPicture(boxes.Boxes().back(), QStringLiteral("profile_start_runs_already"));
}

// Another user makes the lock files an older program looked for in the shared temporary
// folder and in the runtime folder Qt falls back to there, each held by a live process.
TEST_F(ProfileStart, LocksInTheSharedFoldersDoNotKeepTheProgramFromStarting) {
    const QString fallbackRuntime = shared.filePath(QStringLiteral("runtime-") + UserName());
    ASSERT_TRUE(QDir().mkpath(fallbackRuntime));
    QFile::setPermissions(fallbackRuntime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::vector<std::unique_ptr<QLockFile>> held;
    for (const QString& folder : {shared.path(), fallbackRuntime}) {
        held.push_back(std::make_unique<QLockFile>(QDir(folder).filePath("Orvanta.lock")));
        ASSERT_TRUE(held.back()->tryLock(0)) << folder.toStdString();
    }
    if (geteuid() == 0) {  // as the superuser the files can be another user's, as they would be
        for (const QString& path : {fallbackRuntime, QDir(fallbackRuntime).filePath("Orvanta.lock"),
                                    shared.filePath("Orvanta.lock")})
            ASSERT_TRUE(GiveTo(path, kOtherUser, kOtherGroup)) << path.toStdString();
    }
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);  // as /tmp is
    const struct Case {
        const char* name;
        bool runtimeIsShared;  // else unset
    } cases[] = {
        {"without a runtime folder", false},
        {"with the shared folder as the runtime folder", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment temporary("TMPDIR", shared.path());
        const ScopedEnvironment runtime(
            "XDG_RUNTIME_DIR", c.runtimeIsShared ? std::optional(shared.path()) : std::nullopt);
        EXPECT_TRUE(Start(c.runtimeIsShared ? QString()
                                            : QStringLiteral("profile_start_despite_shared_locks")))
            << "the log-in did not show";
        EXPECT_EQ(RunningBoxes(), 0u);
    }
}

// The settings file holds a changed Administrator password; then its reader cannot read it. The
// start says which file and why, and ends before the log-in: the factory password is not asked.
TEST_F(ProfileStart, ASettingsFileThatCannotBeReadEndsTheStartNamingItAndTheCause) {
    if (kOwnUserNamespace.asked && !kOwnUserNamespace.entered)
        GTEST_SKIP() << ownusernamespace::NotEntered("this start");
    enum Made { kFileMode, kFolderMode, kFailingRead };
    const struct Case {
        const char* name;
        Made made;
        const char* cause;
    } cases[] = {
        {"a file its reader may not read (as another user's)", kFileMode, "Permission denied"},
        {"a folder on the way its reader may not look into", kFolderMode, "Permission denied"},
        {"a file whose read fails", kFailingRead, "Input/output error"},
    };
    const QString file = ProfileFilePath();
    const QByteArray folder = QFile::encodeName(ProfileFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        ASSERT_TRUE(StoreLogInPassword(QStringLiteral("Description1"), QStringLiteral("Mine42")));
        if (c.made == kFileMode) {
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), 0), 0);
        } else if (c.made == kFolderMode) {
            ASSERT_EQ(chmod(folder.constData(), 0), 0);
        } else {
            // The process's own memory, which holds nothing at its start: a read there fails.
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
        }
        // Modes bind every reader but the superuser (outside a user namespace of its own).
        if (c.made != kFailingRead && QFile(file).open(QIODevice::ReadOnly)) {
            NotMade(c.name, "the superuser reads any file whatever its mode; the run in a user "
                            "namespace of its own makes it");
        } else {
            const size_t before = boxes.Boxes().size();
            EXPECT_FALSE(Start()) << "the log-in showed";
            ASSERT_EQ(boxes.Boxes().size(), before + 1);
            const MessageBoxRequest& box = boxes.Boxes().back();
            // The folder is named where it is the folder that cannot be opened.
            const QString named = c.made == kFolderMode ? ProfileFolder() : file;
            EXPECT_EQ(box.text.toStdString(),
                      QStringLiteral("Cannot open file\n%1!\r\n%2\r\n")
                          .arg(named, QLatin1String(c.cause))
                          .toStdString());
            EXPECT_EQ(box.caption.toStdString(), "Error!");
            EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONERROR));
            if (c.made == kFailingRead)
                SaveBoxPicture(box, QStringLiteral("profile_start_unreadable"));
        }
        chmod(folder.constData(), 0700);
        QFile::remove(file);
    }
}

// The file could be read when the log-in showed and cannot be by the time the user types the
// factory password: no password opens the program, as none would at the start.
TEST_F(ProfileStart, TheLogInTakesNoFactoryPasswordFromASettingsFileThatCannotBeRead) {
    const QString file = ProfileFilePath();
    ASSERT_TRUE(WriteProfileInt(kProfileSection, QStringLiteral("Language"), 0));
    bool mainWindow = false;
    WhenShown([] { return FindShown<CLogInDlg>() ? nullptr : FindShown<COrvantaDlg>(); },
              [&](QWidget* w) {
                  mainWindow = true;
                  QTest::keyClick(w, Qt::Key_Escape);
              });
    WhenShown([] { return FindShown<CLogInDlg>(); },
              [&](QWidget* w) {
                  auto* dlg = static_cast<CLogInDlg*>(w);
                  ASSERT_TRUE(QFile::remove(file));
                  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
                  dlg->m_cbUserType->setCurrentIndex(1);
                  QTest::keyClicks(dlg->GetDlgItem(IDC_LOGIN_PASSWORD), QStringLiteral("admin"));
                  SavePicture(dlg, QStringLiteral("profile_login_unreadable"));
                  QTest::mouseClick(dlg->GetDlgItem(IDOK), Qt::LeftButton);
              });
    COrvantaApp app;
    EXPECT_EQ(app.InitInstance(QStringList{}), FALSE);
    if (!mainWindow)
        DropPendingWaits();
    EXPECT_FALSE(mainWindow) << "the factory password opened the program";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.toStdString(),
              "Requires the correct password for using the program!\r\n");
    QFile::remove(file);
}

// The process acts as another user (its effective user, and with it its rights, given up)
// while the object lives. Only the superuser can.
class ActingAs {
public:
    explicit ActingAs(uid_t user) : m_acting(seteuid(user) == 0) {}
    ~ActingAs() {
        if (m_acting) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
    bool IsActing() const { return m_acting; }

private:
    bool m_acting;
};

// A setting stored into a profile of another owner: the superuser (run with that user's home)
// leaves the file that user's, of its mode, also a file it makes new in that user's folder; a
// writer that could not give the file back its owner is refused and the file stays as it was.
TEST_F(ProfileStart, ASaveKeepsTheSettingsFilesOwnerAndModeOrIsRefused) {
    const QString file = ProfileFilePath();
    const QString folder = ProfileFolder();
    const QString entry = QStringLiteral("Monitor Position X");
    const bool superuser = geteuid() == 0 && !kOwnUserNamespace.entered;
    const struct Case {
        const char* name;
        bool bySuperuser;  // the case needs another owner, which only the superuser can make
        bool fileExists;
        uid_t fileOwner, folderOwner;  // the writer's own: ~0u
        mode_t fileMode;
        bool actAsFolderOwner;  // the superuser acts as the folder's owner for the save
        const char* refusal;    // the cause, or "" where the save goes through
    } cases[] = {
        {"the superuser writes a user's file", true, true, kOtherUser, kOtherUser, 0600, false,
         ""},
        {"the superuser makes a user's file new in their folder", true, false, 0, kOtherUser, 0,
         false, ""},
        {"a user writes another user's file, which they may write", true, true, ~0u, kOtherUser,
         0666, true, "Operation not permitted"},
        {"a user writes their own file", false, true, ~0u, ~0u, 0600, false, ""},
    };
    for (const Case& c : cases) {
        if (c.bySuperuser && !superuser) {
            NotMade(c.name, "only the superuser can give a file another owner; its run makes it");
            continue;
        }
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        ASSERT_TRUE(WriteProfileInt(kProfileSection, entry, 1));
        if (!c.fileExists) {
            ASSERT_TRUE(QFile::remove(file));
        }
        const uid_t fileOwner = c.fileOwner == ~0u ? geteuid() : c.fileOwner;
        const uid_t folderOwner = c.folderOwner == ~0u ? geteuid() : c.folderOwner;
        if (c.fileExists) {
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), c.fileMode), 0);
            ASSERT_TRUE(GiveTo(file, fileOwner, fileOwner == geteuid() ? getegid() : kOtherGroup));
        }
        ASSERT_TRUE(GiveTo(folder, folderOwner, folderOwner == geteuid() ? getegid() : kOtherGroup));
        const std::optional<FileOwner> before = OwnerOf(file);
        QString cause;
        bool stored = false;
        {
            const PassableAbove passable(folder);
            std::optional<ActingAs> acting;
            if (c.actAsFolderOwner) {
                acting.emplace(folderOwner);
                ASSERT_TRUE(acting->IsActing());
            }
            stored = WriteProfileInt(kProfileSection, entry, 2, &cause);
        }
        const std::optional<FileOwner> after = OwnerOf(file);
        ASSERT_TRUE(after.has_value());
        if (*c.refusal) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(cause.toStdString(), c.refusal);
            EXPECT_EQ(after->user, before->user);
            EXPECT_EQ(GetProfileInt(kProfileSection, entry, -1), 1);
        } else {
            EXPECT_TRUE(stored) << cause.toStdString();
            EXPECT_EQ(after->user, c.fileExists ? fileOwner : folderOwner);
            EXPECT_EQ(after->group, c.fileExists ? before->group : OwnerOf(folder)->group);
            EXPECT_EQ(after->mode, 0600u);
            EXPECT_EQ(GetProfileInt(kProfileSection, entry, -1), 2);
        }
        GiveTo(folder, geteuid(), getegid());
        GiveTo(file, geteuid(), getegid());
    }
}

// The superuser run with a user's home on a profile not made yet: the folders it makes in the
// user's folders are the user's, so the user's next start can lock and read them.
TEST_F(ProfileStart, FoldersTheSuperuserMakesInAUsersFolderAreTheUsers) {
    if (geteuid() != 0 || kOwnUserNamespace.entered) {
        NotMade("the superuser makes a user's profile folder",
                "only the superuser can make a folder in another user's; its run makes it");
        return;
    }
    const QString folder = ProfileFolder();
    const QString above = QFileInfo(folder).absolutePath();
    const struct Case {
        const char* name;
        bool lockFirst;  // the start's lock makes the folder, else the first save does
    } cases[] = {{"made by the save", false}, {"made by the lock", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ProfileFilePath());
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(GiveTo(above, kOtherUser, kOtherGroup));
        if (c.lockFirst) {
            InstanceLock lock;
            EXPECT_EQ(lock.Acquire(), InstanceLock::Outcome::kHeld);
        }
        EXPECT_TRUE(WriteProfileInt(kProfileSection, QStringLiteral("Language"), 0));
        ASSERT_TRUE(GiveTo(above, geteuid(), getegid()));
        std::vector<QString> made{folder, ProfileFilePath()};
        if (c.lockFirst)
            made.push_back(InstanceLock::LockFilePath(folder));
        for (const QString& path : made) {
            const std::optional<FileOwner> owner = OwnerOf(path);
            ASSERT_TRUE(owner.has_value()) << path.toStdString();
            EXPECT_EQ(owner->user, kOtherUser) << path.toStdString();
            EXPECT_EQ(owner->group, kOtherGroup) << path.toStdString();
        }
        EXPECT_EQ(OwnerOf(folder)->mode, 0700u);
        if (c.lockFirst) {
            EXPECT_EQ(OwnerOf(InstanceLock::LockFilePath(folder))->mode, 0600u);
        }
        for (const QString& path : made) GiveTo(path, geteuid(), getegid());
    }
    // The key that seals the remote-access password, made new with its folders.
    const QString key = SecretKeyPath();
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_TRUE(QDir(QDir(data).filePath(QStringLiteral("Mivotech"))).removeRecursively());
    ASSERT_TRUE(GiveTo(data, kOtherUser, kOtherGroup));
    EXPECT_FALSE(ProtectSecret("1234").isEmpty());
    ASSERT_TRUE(GiveTo(data, geteuid(), getegid()));
    for (QString path = key; path != data; path = QFileInfo(path).absolutePath()) {
        const std::optional<FileOwner> owner = OwnerOf(path);
        ASSERT_TRUE(owner.has_value()) << path.toStdString();
        EXPECT_EQ(owner->user, kOtherUser) << path.toStdString();
        GiveTo(path, geteuid(), getegid());
    }
}

}  // namespace
