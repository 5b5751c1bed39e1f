#pragma once
// The single-instance guard: a lock file in the user's runtime folder, named from the
// program's display name, held for the life of the process.

#include <QString>
#include <memory>

class QLockFile;

class InstanceLock {
public:
    // Path of the lock of a program name: <runtime folder>/<name>.lock.
    static QString LockPath(const QString& name);

    explicit InstanceLock(const QString& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when no other running process holds the lock (and this object now holds it).
    bool Acquire();
    bool IsHeld() const { return m_bHeld; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_bHeld = false;
};
