#pragma once
// The single-instance guard of a profile: an exclusive lock on the folder that holds the
// profile's settings file, held for the life of the object. It belongs to the profile, not to
// the session: a copy started without the desktop's variables (su, a cron job, a remote shell)
// meets the same lock, and the lock is released by the system when its process ends, so none
// goes stale. The folder is its owner's alone (made so here), so only that user and the
// superuser can hold its lock: nothing another user can write decides whether the program
// starts.

#include <QString>

class InstanceLock {
public:
    enum class Outcome {
        kHeld,       // this object holds the profile's lock
        kNoProfile,  // the profile's folder does not exist and cannot be made: nothing to guard
        kRunning,    // another copy of the program holds it
        kFailed,     // the folder could not be opened or locked (the cause says why)
    };

    // The folder of the profile's settings file.
    static QString ProfileFolder();

    explicit InstanceLock(QString folder = ProfileFolder());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock unless held already; on kNoProfile and kFailed, cause names the folder's
    // fault ("Permission denied").
    Outcome Acquire(QString* cause = nullptr);
    bool IsHeld() const { return m_fd >= 0; }
    const QString& Folder() const { return m_folder; }

private:
    QString m_folder;
    int m_fd = -1;  // the folder, open and locked while held
};
