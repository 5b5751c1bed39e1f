#pragma once
// A folder on a read-only file system while the object lives, where making or replacing a
// file fails with "Read-only file system" (EROFS), whoever runs the test.
//
// With the right to mount (the superuser, as in CI), the calling thread gets a mount
// namespace of its own, in which a new folder holding the given files is bound onto itself
// and made read-only; the rest of the machine never sees it, and the thread goes back to its
// namespace at the end. Without that right, the one read-only file system a container
// always has stands in: /sys, mounted read-only, with a link to one of its files as the old
// file.
// Where neither is to be had, Why() says so: a test fails then, it does not skip.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstring>

class ReadOnlyFolder {
public:
    // parent: a folder of the test's own; oldName: a file put there with oldContent first.
    ReadOnlyFolder(const QString& parent, const QString& oldName, const QByteArray& oldContent) {
        const QString folder = QDir(parent).filePath(QStringLiteral("readonly"));
        if (!QDir().mkpath(folder) || !Write(QDir(folder).filePath(oldName), oldContent)) {
            m_why = QStringLiteral("the folder could not be made");
            return;
        }
        if (MountReadOnly(folder)) {
            m_path = folder;
            m_oldFile = QDir(folder).filePath(oldName);
            m_ownMount = true;
            return;
        }
        const QString mountError = m_why;
        if (UseSystemReadOnly(folder, oldName))
            return;
        m_why = QStringLiteral(
                    "no read-only file system: %1; /sys is not read-only or has no "
                    "file that suits")
                    .arg(mountError);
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
    QString Why() const { return m_why; }
    QString Path() const { return m_path; }
    // The old file: in Path(), with oldContent, when the folder is the test's own; else a
    // link in the test's folder to a file in Path().
    QString OldFile() const { return m_oldFile; }
    bool IsOwnFolder() const { return m_ownMount; }

private:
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
        m_home = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
        if (m_home < 0)
            return Fail("no mount namespace");
        if (::unshare(CLONE_NEWNS) != 0)
            return Fail("unshare");
        // Nothing done here reaches the namespace the thread came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0)
            return Leave(Fail("mount"));
        if (::mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0) {
            Fail("read-only remount");
            ::umount2(where.constData(), MNT_DETACH);
            return Leave(false);
        }
        return true;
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
        if (::access("/sys", W_OK) == 0 || errno != EROFS)
            return false;
        // A file its owner may write by its mode, so that only the file system refuses it.
        const QFileInfoList files =
            QDir(QStringLiteral("/sys/kernel")).entryInfoList(QDir::Files | QDir::Readable);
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
};
