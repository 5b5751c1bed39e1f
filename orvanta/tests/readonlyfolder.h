#pragma once
// A folder on a read-only file system while the object lives, where making or replacing a
// file fails with "Read-only file system" (EROFS), whoever runs the test.
//
// With the right to mount (the superuser, as in CI; another user in the user namespace of its
// own that the test program enters before main where the system allows it, see
// ownusernamespace.h), the calling thread gets a mount namespace of its own, in which a new
// folder holding the given files is bound onto itself and made read-only; the rest of the
// machine never sees it, and the thread goes back to its namespace at the end. Without that
// right, the one read-only file system a container always has stands in: /sys, mounted
// read-only, with a link to one of its files as the old file.
// Where the machine grants none (no namespace, no mount, no read-only /sys: a chroot, some
// containers), Why() says why each way failed and what the one who runs the tests can do
// about it, and the test skips with that (SKIP_WITHOUT_READ_ONLY_FOLDER); where the folder
// could not be made for another cause, it fails. ORVANTA_TEST_SYS_FOLDER names another folder
// in place of /sys (a writable one, for the test of the skip on any machine). With
// ORVANTA_TEST_USER_NAMESPACE set, only the mount in the user namespace is taken.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstring>

#include "orvanta/tests/ownusernamespace.h"
#include "testing/mountadvice.h"

// In a test, after the folder's making: skips the test where the machine grants no read-only
// folder, fails it where the folder could not be made for another cause.
#define SKIP_WITHOUT_READ_ONLY_FOLDER(folder)                 \
    do {                                                      \
        if (!(folder).IsReady()) {                            \
            if ((folder).IsRefusedByTheMachine())             \
                GTEST_SKIP() << (folder).Why().toStdString(); \
            FAIL() << (folder).Why().toStdString();           \
        }                                                     \
    } while (false)

class ReadOnlyFolder {
public:
    // parent: a folder of the test's own; oldName: a file put there with oldContent first.
    ReadOnlyFolder(const QString& parent, const QString& oldName, const QByteArray& oldContent) {
        const QString folder = QDir(parent).filePath(QStringLiteral("readonly"));
        if (!QDir().mkpath(folder) || !Write(QDir(folder).filePath(oldName), oldContent)) {
            m_why = QStringLiteral("the folder could not be made");
            return;
        }
        const OwnUserNamespace& own = kOwnUserNamespace;
        if (own.asked && !own.entered) {
            m_refused = true;
            m_why = QString::fromStdString(ownusernamespace::NotEntered("this save"));
            return;
        }
        if (MountReadOnly(folder)) {
            m_path = folder;
            m_oldFile = QDir(folder).filePath(oldName);
            m_ownMount = true;
            return;
        }
        // Refused by the machine at the namespace or the first mount; a read-only remount that
        // fails once the folder is bound is a fault of the test.
        m_refused = m_mountRefused;
        QString mountError = m_why;
        if (own.entered)
            mountError = QStringLiteral("in a user namespace of its own, %1").arg(mountError);
        if (own.asked) {
            m_why = WithAdvice(QStringLiteral("ORVANTA_TEST_USER_NAMESPACE: %1").arg(mountError));
            return;
        }
        if (!own.cause.empty())
            mountError += QStringLiteral("; no user namespace of its own: %1")
                              .arg(QString::fromStdString(own.cause));
        if (UseSystemReadOnly(folder, oldName))
            return;
        m_why = WithAdvice(
            QStringLiteral("no read-only file system: %1; %2 is not read-only or has no file "
                           "that suits")
                .arg(mountError, SystemFolder()));
    }
    ~ReadOnlyFolder() {
        if (!m_ownMount)
            return;
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        if (m_home >= 0) {
            ::setns(m_home, CLONE_NEWNS);
            ::close(m_home);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool IsReady() const { return !m_path.isEmpty(); }
    // Not ready because the machine grants no way to one, which is no fault of the test.
    bool IsRefusedByTheMachine() const { return !IsReady() && m_refused; }
    QString Why() const { return m_why; }
    QString Path() const { return m_path; }
    // The old file: in Path(), with oldContent, when the folder is the test's own; else a
    // link in the test's folder to a file in Path().
    QString OldFile() const { return m_oldFile; }
    bool IsOwnFolder() const { return m_ownMount; }

private:
    // The causes, and what the one who runs the tests can do about them.
    static QString WithAdvice(const QString& causes) {
        const char* advice = kOwnUserNamespace.asked
                                 ? ownusernamespace::kAdvice
                                 : testrun::MountAdvice(ownusernamespace::MayMount());
        return QStringLiteral("%1. To test this save, %2.").arg(causes, QLatin1String(advice));
    }

    static QString SystemFolder() {
        const QString folder = qEnvironmentVariable("ORVANTA_TEST_SYS_FOLDER");
        return folder.isEmpty() ? QStringLiteral("/sys") : folder;
    }

    static bool Write(const QString& path, const QByteArray& content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    bool Fail(const char* step) {
        m_why = QStringLiteral("%1: %2").arg(QLatin1String(step),
                                             QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    bool MountReadOnly(const QString& folder) {
        const QByteArray where = QFile::encodeName(folder);
        m_mountRefused = true;
        m_home = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (m_home < 0)
            return Fail("no mount namespace");
        if (::unshare(CLONE_NEWNS) != 0) {
            Fail("unshare");
            ::close(m_home);
            m_home = -1;
            return false;
        }
        // Nothing done here reaches the namespace the thread came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0)
            return Leave(Fail("mount"));
        m_mountRefused = false;
        if (::mount(nullptr, where.constData(), nullptr,
                    MS_BIND | MS_REMOUNT | MS_RDONLY | KeptFlags(where), nullptr) != 0) {
            Fail("read-only remount");
            ::umount2(where.constData(), MNT_DETACH);
            return Leave(false);
        }
        return true;
    }

    // The flags of the folder's mount that the read-only remount keeps. In a user namespace the
    // kernel refuses to clear those of a mount made outside it (nosuid, nodev, noexec, the rule
    // for access times); the superuser's remount keeps them as well.
    static unsigned long KeptFlags(const QByteArray& where) {
        struct statvfs info {};
        if (::statvfs(where.constData(), &info) != 0)
            return 0;
        unsigned long flags = 0;
        const struct {
            unsigned long has;
            unsigned long keeps;
        } kinds[] = {{ST_NOSUID, MS_NOSUID},         {ST_NODEV, MS_NODEV},
                     {ST_NOEXEC, MS_NOEXEC},         {ST_NOATIME, MS_NOATIME},
                     {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
        for (const auto& kind : kinds) {
            if (info.f_flag & kind.has)
                flags |= kind.keeps;
        }
        if (!(info.f_flag & (ST_NOATIME | ST_RELATIME)))
            flags |= MS_STRICTATIME;
        return flags;
    }

    bool Leave(bool result) {
        ::setns(m_home, CLONE_NEWNS);
        ::close(m_home);
        m_home = -1;
        return result;
    }

    // folder: the test's own, where oldName is made a link to a file of /sys. A save follows
    // the link and meets the read-only /sys; a save dialog sees the link's own name.
    bool UseSystemReadOnly(const QString& folder, const QString& oldName) {
        if (::access(QFile::encodeName(SystemFolder()).constData(), W_OK) == 0 || errno != EROFS)
            return false;
        // A file its owner may write by its mode, so that only the file system refuses it.
        const QFileInfoList files = QDir(SystemFolder() + QStringLiteral("/kernel"))
                                        .entryInfoList(QDir::Files | QDir::Readable);
        for (const QFileInfo& file : files) {
            if (!file.permission(QFile::WriteOwner))
                continue;
            const QString link = QDir(folder).filePath(oldName);
            if (!QFile::remove(link) || !QFile::link(file.absoluteFilePath(), link))
                return false;
            m_path = file.absolutePath();
            m_oldFile = link;
            return true;
        }
        return false;
    }

    QString m_path;
    QString m_oldFile;
    QString m_why;
    int m_home = -1;
    bool m_ownMount = false;
    bool m_mountRefused = false;  // the last mount failed at the namespace or the first mount
    bool m_refused = false;       // no way to a read-only folder was granted
};
