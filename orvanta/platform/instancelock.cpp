#include "orvanta/platform/instancelock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

QString InstanceLock::LockPath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

InstanceLock::InstanceLock(const QString& name)
    : m_lock(std::make_unique<QLockFile>(LockPath(name))) {
    // A lock never goes stale by age: only a lock whose process has died is taken over.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::Acquire() {
    if (!m_bHeld)
        m_bHeld = m_lock->tryLock(0);
    return m_bHeld;
}
