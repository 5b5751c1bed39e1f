// The program's binary started as a user, a script or a desktop session starts it, the window
// closer in its process reporting each window and leaving it with Escape: what the start
// refuses ends it with status 1 and its box's text on standard error as well; the profile's lock
// is a file that no other user can have open, and the earlier version's lock of a running copy
// counts only in the user's own runtime folder; what a copy that was killed left (its lock, its
// picture folders) keeps nothing out and goes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvanta/platform/instancelock.h"
#include "orvanta/platform/profile.h"
#include "orvanta/tests/passableabove.h"
#include "orvanta/tests/programprocess.h"
#include "orvanta/tests/scopedenvironment.h"
#include "orvanta/tests/testsupport.h"

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;
constexpr int kStartMilliseconds = 30000;

const QString kRunning = QStringLiteral(
    "One instance of application already runs.\nPlease close it before start the new one...");
const QString kNoLogIn = QStringLiteral("Requires the correct password for using the program!\r\n");

// Whether what the program wrote on standard error holds the box's text as a refused start
// writes it, on lines of its own (Qt may add warnings of its own).
::testing::AssertionResult OnStandardError(const std::string& errors, QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const std::string expected = "orvanta: " + text.toStdString() + "\n";
    const size_t at = errors.find(expected);
    if (at != std::string::npos && (at == 0 || errors[at - 1] == '\n'))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "standard error: \"" << errors << "\", without \""
                                         << expected << "\"";
}

std::string ExitedWith(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code ? std::string()
                                                            : DescribeWaitStatus(status);
}

// A window the closer reported: its class and title, and a box's text (its line ends as
// blanks, as the report gives them).
struct Shown {
    std::string kind;
    std::string title;
    std::string text;
};

// A box's text as the report gives it.
std::string Reported(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
}

// The program's binary with the window closer in it, on this test's profile and folders.
class Program {
public:
    // picture names the pictures of the windows; escape: the closer leaves them with Escape.
    explicit Program(const QString& picture, bool escape = true,
                     const ProgramProcess::Environment& more = {}) {
        ProgramProcess::Environment environment = more;
        // After what the test run preloads already (the sanitizer run's libjpeg).
        const QByteArray preloaded = qgetenv("LD_PRELOAD");
        environment.emplace_back("LD_PRELOAD", preloaded.isEmpty()
                                                   ? QByteArray(WINDOW_CLOSER)
                                                   : preloaded + ':' + QByteArray(WINDOW_CLOSER));
        environment.emplace_back("ORVANTA_WINDOW_REPORT", QFile::encodeName(Report()));
        environment.emplace_back("ORVANTA_PICTURE_PREFIX", picture.toUtf8());
        if (!escape)
            environment.emplace_back("ORVANTA_WINDOW_ESCAPE", QByteArray("0"));
        process = std::make_unique<ProgramProcess>(QStringLiteral(ORVANTA_PROGRAM), QStringList{},
                                                   environment);
    }
    QString Report() const { return m_folder.filePath(QStringLiteral("report")); }
    std::vector<Shown> Windows() const {
        std::vector<Shown> windows;
        QFile file(Report());
        if (!file.open(QIODevice::ReadOnly))
            return windows;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.startsWith(QLatin1String("window "))) {
                const QString rest = text.mid(7);
                const qsizetype blank = rest.indexOf(QLatin1Char(' '));
                windows.push_back({rest.left(blank).toStdString(),
                                   blank < 0 ? std::string() : rest.mid(blank + 1).toStdString(),
                                   {}});
            } else if (text.startsWith(QLatin1String("box ")) && !windows.empty()) {
                windows.back().text = text.mid(4).toStdString();
            }
        }
        return windows;
    }
    bool Showed(const char* kind) const {
        for (const Shown& w : Windows())
            if (w.kind == kind)
                return true;
        return false;
    }
    // The boxes reported, in order.
    std::vector<Shown> Boxes() const {
        std::vector<Shown> boxes;
        for (const Shown& w : Windows())
            if (w.kind == "QMessageBox")
                boxes.push_back(w);
        return boxes;
    }
    // Waits until a window of the class was reported.
    bool WaitUntilShown(const char* kind) const {
        QElapsedTimer clock;
        clock.start();
        while (!Showed(kind)) {
            if (clock.elapsed() > kStartMilliseconds)
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    int End() { return process->WaitForExit(kStartMilliseconds); }
    std::string Errors() const { return process->Errors().toStdString(); }

    std::unique_ptr<ProgramProcess> process;

private:
    QTemporaryDir m_folder;
};

class FolderHolder {
public:
    FolderHolder(const QByteArray& folder, const QByteArray& file, bool otherUser) {
        if (pipe2(m_report, O_CLOEXEC) != 0 || pipe2(m_go, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid != 0)
            return;
        // Only calls a forked child of a threaded process may make.
        close(m_report[0]);
        close(m_go[1]);
        if (otherUser && (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0))
            _exit(2);
        const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'L' : 'N';
        char byte;
        if (write(m_report[1], &locked, 1) != 1 || read(m_go[0], &byte, 1) != 1)
            _exit(3);
        const int opened = open(file.constData(), O_RDONLY | O_CLOEXEC);
        const char result = opened >= 0 ? 'O' : errno == EACCES ? 'A' : 'E';
        _exit(write(m_report[1], &result, 1) == 1 ? 0 : 4);
    }
    ~FolderHolder() {
        for (int fd : {m_report[0], m_report[1], m_go[0], m_go[1]})
            if (fd >= 0)
                close(fd);
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    // What the holder says next: 'L' folder locked, then after being told to go on 'O' file
    // opened, 'A' refused for its rights, 'E' another failure; 0 when it said nothing.
    char Next() {
        if (m_told == 1 && write(m_go[1], "g", 1) != 1)
            return 0;
        ++m_told;
        char said = 0;
        return m_pid > 0 && read(m_report[0], &said, 1) == 1 ? said : 0;
    }

private:
    pid_t m_pid = -1;
    int m_report[2] = {-1, -1};
    int m_go[2] = {-1, -1};
    int m_told = 0;
};

class ProgramStart : public ProgramTest {
protected:
    void TearDown() override {
        QFile::setPermissions(ProfileFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QFile::remove(ProfileFilePath());
        ProgramTest::TearDown();
    }
    static QString ProfileFolder() { return QFileInfo(ProfileFilePath()).absolutePath(); }
    static QString LockFile() { return InstanceLock::LockFilePath(ProfileFolder()); }
    // The start went past the profile's lock and file to the log-in, which the closer left:
    // the start then ends with the log-in's refusal.
    static void ExpectLoggingIn(Program& program, const char* name) {
        const int status = program.End();
        EXPECT_TRUE(program.Showed("CLogInDlg")) << name << ": the log-in did not show";
        const std::vector<Shown> boxes = program.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text, Reported(kNoLogIn)) << name;
        EXPECT_EQ(ExitedWith(status, 1), "") << name;
    }
    // The start was refused as a second copy's.
    static void ExpectRunning(Program& program, const char* name) {
        const int status = program.End();
        EXPECT_FALSE(program.Showed("CLogInDlg")) << name << ": a second copy logs in";
        const std::vector<Shown> boxes = program.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text, Reported(kRunning)) << name;
        EXPECT_EQ(ExitedWith(status, 1), "") << name;
        EXPECT_TRUE(OnStandardError(program.Errors(), kRunning)) << name;
    }
};

// Anything in the settings file's place that is no regular file the program can read is met as
// an unreadable file is: named with its cause before the log-in, where the start ends; it stays
// as it was.
TEST_F(ProgramStart, ASettingsFileThatIsNoReadableRegularFileEndsTheStartNamingItAndTheCause) {
    const QString file = ProfileFilePath();
    const QByteArray name = QFile::encodeName(file);
    const QString gone = QDir(ProfileFolder()).filePath(QStringLiteral("gone.conf"));
    const struct Case {
        const char* name;
        std::function<bool()> make;
        const char* cause;
        const char* picture;
    } cases[] = {
        {"a folder", [&] { return QDir().mkpath(file); }, "Is a directory",
         "program_start_settings_folder"},
        {"a named pipe", [&] { return mkfifo(name.constData(), 0600) == 0; },
         "Not a regular file", nullptr},
        {"a link to a device", [&] { return QFile::link(QStringLiteral("/dev/null"), file); },
         "Not a regular file", nullptr},
        {"a link to nothing", [&] { return QFile::link(gone, file); },
         "No such file or directory", nullptr},
        {"a link to itself", [&] { return symlink(name.constData(), name.constData()) == 0; },
         "Too many levels of symbolic links", nullptr},
        // The process's own memory, which holds nothing at its start: a read there fails.
        {"a file whose read fails",
         [&] { return QFile::link(QStringLiteral("/proc/self/mem"), file); },
         "Input/output error", "program_start_settings_unreadable"},
    };
    ASSERT_TRUE(QDir().mkpath(ProfileFolder()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        struct stat before {};
        ASSERT_EQ(lstat(name.constData(), &before), 0);
        Program program(QLatin1String(c.picture ? c.picture : "program_start_settings"));
        const int status = program.End();
        const QString text =
            QStringLiteral("Cannot open file\n%1!\r\n%2\r\n").arg(file, QLatin1String(c.cause));
        EXPECT_EQ(ExitedWith(status, 1), "");
        EXPECT_FALSE(program.Showed("CLogInDlg")) << "the log-in showed";
        const std::vector<Shown> boxes = program.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Reported(text));
        EXPECT_EQ(boxes[0].title, "Error!");
        EXPECT_TRUE(OnStandardError(program.Errors(), text));
        struct stat after {};
        ASSERT_EQ(lstat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (QFileInfo(file).isDir() && !QFileInfo(file).isSymLink())
            ASSERT_TRUE(QDir(file).removeRecursively());
        else
            ASSERT_EQ(unlink(name.constData()), 0);
    }
    // Nothing there is a fresh profile, as before.
    Program fresh(QStringLiteral("program_start_fresh"));
    ExpectLoggingIn(fresh, "nothing in the place");
}

// Every start that ends on a box ends with status 1 and writes the box's text on standard error
// too, for a script's or a desktop session's log.
TEST_F(ProgramStart, ARefusedStartExitsWithAFailureAndWritesItsBoxOnStandardError) {
    const struct Case {
        const char* name;
        std::function<void(std::optional<InstanceLock>&)> make;
        QString text;  // the box's
        const char* title;
        bool logIn;  // the log-in shows (and is left) before the box
    } cases[] = {
        {"a second copy", [](std::optional<InstanceLock>& lock) {
             lock.emplace();
             ASSERT_EQ(lock->Acquire(), InstanceLock::Outcome::kHeld);
         },
         kRunning, "Warning!", false},
        {"a profile whose lock cannot be taken",
         [](std::optional<InstanceLock>&) {
             QFile::remove(LockFile());
             ASSERT_TRUE(QDir().mkpath(LockFile()));
         },
         QStringLiteral("Cannot open file\n%1!\r\nIs a directory\r\n").arg(LockFile()), "Error!",
         false},
        {"no log-in", [](std::optional<InstanceLock>&) {}, kNoLogIn, "Error!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<InstanceLock> held;
        ASSERT_NO_FATAL_FAILURE(c.make(held));
        Program program(QStringLiteral("program_start_refused"));
        const int status = program.End();
        EXPECT_EQ(ExitedWith(status, 1), "");
        EXPECT_EQ(program.Showed("CLogInDlg"), c.logIn);
        const std::vector<Shown> boxes = program.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Reported(c.text));
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_TRUE(OnStandardError(program.Errors(), c.text));
        QDir(LockFile()).removeRecursively();
    }
}

// A process that keeps the profile's folder open with a lock on it, as another user could who
// opened it while it was open to others (an older version left it so, or the user's mode mask):
// the owner's start is not kept out, the folder becomes the owner's alone and the lock file is
// one that no other user can open.
TEST_F(ProgramStart, LocksOnTheProfileFolderDoNotKeepItsOwnerFromStarting) {
    const bool otherUser = geteuid() == 0;  // only the superuser can act as another user
    ASSERT_TRUE(QDir().mkpath(ProfileFolder()));
    const QByteArray folder = QFile::encodeName(ProfileFolder());
    ASSERT_EQ(chmod(folder.constData(), 0755), 0);
    const PassableAbove passable(ProfileFolder());
    const QByteArray lockFile = QFile::encodeName(LockFile());
    FolderHolder holder(folder, lockFile, otherUser);
    ASSERT_EQ(holder.Next(), 'L') << "the holder could not lock the folder";

    Program program(QStringLiteral("program_start_folder_held"));
    ExpectLoggingIn(program, otherUser ? "another user holds the folder" : "a process holds it");
    struct stat info {};
    ASSERT_EQ(stat(folder.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat(lockFile.constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    const char opened = holder.Next();
    if (otherUser) {
        EXPECT_EQ(opened, 'A') << "another user could open the lock file";
    } else {
        NotMade("another user opens the lock file", "only the superuser can act as another user; "
                                                    "its run makes it");
    }
}

// One copy a profile, across processes: a second is refused while the first runs, and a copy
// that was killed leaves no lock that keeps the next one out.
TEST_F(ProgramStart, LocksOfARunningCopyKeepASecondOutUntilItIsKilled) {
    Program first(QStringLiteral("program_start_first"), false);
    ASSERT_TRUE(first.WaitUntilShown("CLogInDlg")) << first.Errors();
    {
        Program second(QStringLiteral("program_start_second"));
        ExpectRunning(second, "while the first runs");
    }
    ASSERT_EQ(kill(first.process->Pid(), SIGKILL), 0);
    EXPECT_EQ(DescribeWaitStatus(first.End()), "signal 9");
    EXPECT_TRUE(QFileInfo(LockFile()).isFile()) << "the killed copy's lock file stays";
    Program next(QStringLiteral("program_start_after_kill"));
    ExpectLoggingIn(next, "after the first was killed");
}

// The earlier version's lock of a running copy keeps a new copy out where it counts, in the
// user's own runtime folder, and nowhere else.
TEST_F(ProgramStart, LocksOfTheEarlierVersionCountOnlyInTheUsersOwnRuntimeFolder) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString earlier = QDir(runtime).filePath(QStringLiteral("Orvanta.lock"));
    QTemporaryDir shared;  // stands for the machine's shared temporary folder
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString sharedLock = shared.filePath(QStringLiteral("Orvanta.lock"));
    enum Made { kHeld, kLeft, kOtherUsers, kLinkToShared, kSharedRuntime };
    const struct Case {
        const char* name;
        Made made;
        bool refused;
    } cases[] = {
        {"held by a running copy", kHeld, true},
        {"left by a copy that was killed", kLeft, false},
        {"another user's, held", kOtherUsers, false},
        {"a link to one held in a shared folder", kLinkToShared, false},
        {"held in a shared folder given as the runtime folder", kSharedRuntime, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.made == kOtherUsers && geteuid() != 0) {
            NotMade(c.name, "only the superuser can give a file another owner; its run makes it");
            continue;
        }
        // The earlier program's lock: Qt's lock file, never stale by age.
        std::unique_ptr<QLockFile> lock;
        ProgramProcess::Environment environment;
        switch (c.made) {
            case kHeld:
            case kOtherUsers:
                lock = std::make_unique<QLockFile>(earlier);
                break;
            case kLeft: {
                QFile left(earlier);
                ASSERT_TRUE(left.open(QIODevice::WriteOnly));
                left.write("999999\nOrvanta\nhost\n");
                break;
            }
            case kLinkToShared:
                lock = std::make_unique<QLockFile>(sharedLock);
                ASSERT_TRUE(QFile::link(sharedLock, earlier));
                break;
            case kSharedRuntime:
                lock = std::make_unique<QLockFile>(sharedLock);
                environment.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
                break;
        }
        if (lock) {
            lock->setStaleLockTime(0);
            ASSERT_TRUE(lock->tryLock(0));
        }
        if (c.made == kOtherUsers) {
            ASSERT_EQ(chown(QFile::encodeName(earlier).constData(), kOtherUser, kOtherGroup), 0);
        }
        Program program(QStringLiteral("program_start_earlier_lock"), true, environment);
        if (c.refused)
            ExpectRunning(program, c.name);
        else
            ExpectLoggingIn(program, c.name);
        lock.reset();
        QFile::remove(earlier);
        QFile::remove(sharedLock);
    }
}

// Picture folders that runs ended by a kill left in the runtime and the temporary folder go at
// the next start; one a running copy holds stays, and so do a link and what it names, another
// user's folder and any other name.
TEST_F(ProgramStart, FoldersOfPicturesThatKilledRunsLeftGoAtTheNextStart) {
    const QStringList bases = {qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath()};
    ASSERT_NE(bases[0], bases[1]);
    const auto holding = [](const QString& folder, const char* name) {
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    };
    std::vector<int> held;
    for (const QString& base : bases) {
        holding(QDir(base).filePath(QStringLiteral("orvanta-Left01")), "~MIVO_temp.jpg");
        // A link inside a left folder goes, what it names stays.
        holding(QDir(base).filePath(QStringLiteral("outside")), "named");
        ASSERT_TRUE(QFile::link(QDir(base).filePath(QStringLiteral("outside/named")),
                                QDir(base).filePath(QStringLiteral("orvanta-Left01/link"))));
        holding(QDir(base).filePath(QStringLiteral("orvanta-Held01")), "~MIVO_temp.jpg");
        const int fd = open(QFile::encodeName(QDir(base).filePath(QStringLiteral("orvanta-Held01")))
                                .constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        held.push_back(fd);
        holding(QDir(base).filePath(QStringLiteral("target")), "~MIVO_temp.jpg");
        ASSERT_TRUE(QFile::link(QDir(base).filePath(QStringLiteral("target")),
                                QDir(base).filePath(QStringLiteral("orvanta-Link01"))));
        holding(QDir(base).filePath(QStringLiteral("orvanta-mine")), "~MIVO_temp.jpg");
        if (geteuid() == 0) {
            const QString theirs = QDir(base).filePath(QStringLiteral("orvanta-Othr01"));
            holding(theirs, "~MIVO_temp.jpg");
            ASSERT_EQ(chown(QFile::encodeName(theirs).constData(), kOtherUser, kOtherGroup), 0);
        }
    }
    if (geteuid() != 0)
        NotMade("another user's picture folder",
                "only the superuser can give a folder another owner; its run makes it");

    Program program(QStringLiteral("program_start_leftovers"));
    ExpectLoggingIn(program, "with folders left");
    for (const QString& base : bases) {
        SCOPED_TRACE(base.toStdString());
        const QDir dir(base);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("orvanta-Left01"))));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("outside/named"))).isFile());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("orvanta-Held01/~MIVO_temp.jpg"))).isFile());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("orvanta-Link01"))).isSymLink());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("target/~MIVO_temp.jpg"))).isFile());
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("orvanta-mine/~MIVO_temp.jpg"))).isFile());
        if (geteuid() == 0) {
            EXPECT_TRUE(
                QFileInfo(dir.filePath(QStringLiteral("orvanta-Othr01/~MIVO_temp.jpg"))).isFile());
        }
    }
    for (const int fd : held) close(fd);
    for (const QString& base : bases) {
        const QDir dir(base);
        QFile::remove(dir.filePath(QStringLiteral("orvanta-Link01")));
        for (const char* made : {"orvanta-Left01", "orvanta-Held01", "orvanta-mine",
                                 "orvanta-Othr01", "outside", "target"})
            QDir(dir.filePath(QLatin1String(made))).removeRecursively();
    }
}

}  // namespace
