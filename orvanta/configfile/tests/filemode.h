#pragma once
// The permission bits of a file, and a known file-creation mask while a test writes files.

#include <sys/stat.h>

#include <QFile>
#include <QString>

// The permission bits of path (-1 when it does not exist).
inline int ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Sets the process's file-creation mask while the object lives.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};
