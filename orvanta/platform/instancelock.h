#pragma once
// The single-instance guard of a profile: an exclusive lock on the file Orvanta.lock in the
// folder that holds the profile's settings file, held for the life of the object. It belongs to
// the profile, not to the session: a copy started without the desktop's variables (su, a cron
// job, a remote shell) meets the same lock, and the system releases the lock when its process
// ends, so none goes stale. The folder is made its owner's alone (700), and the file is its
// owner's alone (600) from its making; a file there that another user could have opened (one
// of another owner or of a wider mode, a link, anything but a regular file) is replaced by a
// new one first. So nothing another user can open decides whether the program starts, not even
// a descriptor on the folder kept from a time the folder was open to others.
//
// The program's earlier version locked Orvanta.lock in the user's runtime folder (Qt's lock
// file: an exclusive flock held on it while the copy runs). While the user's own runtime folder
// holds that file locked, the profile counts as in use too, so that a copy started after an
// upgrade does not run beside the one started before. A file in a shared folder, or another
// user's, never counts.

#include <QString>

class InstanceLock {
public:
    enum class Outcome {
        kHeld,       // this object holds the profile's lock
        kNoProfile,  // the profile's folder does not exist and cannot be made: nothing to guard
        kRunning,    // another copy of the program holds it (or the earlier version's lock)
        kFailed,     // the folder or its lock file could not be opened or locked
    };

    // The folder of the profile's settings file.
    static QString ProfileFolder();
    // The file of a folder that the lock is taken on.
    static QString LockFilePath(const QString& folder);
    // Where the earlier version's lock counts: in the user's own runtime folder; empty
    // without one.
    static QString EarlierLockPath();

    explicit InstanceLock(QString folder = ProfileFolder());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock unless held already. On kNoProfile and kFailed, cause holds the fault
    // ("Permission denied") and failedPath what it is the fault of: the folder, or its lock
    // file.
    Outcome Acquire(QString* cause = nullptr, QString* failedPath = nullptr);
    bool IsHeld() const { return m_fd >= 0; }
    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    int m_fd = -1;  // the lock file, open and locked while held
};
