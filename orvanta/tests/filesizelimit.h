#pragma once
// A file-size limit for the process while the object lives: a write past it fails with "File
// too large" (EFBIG), as a full disk fails one, whoever runs the test (the superuser too).
// The limit holds for every file the process writes: keep it around the save under test only.
// A limit of 0 sets none.

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        if (limit == 0) {
            m_set = true;
            return;
        }
        m_limited = true;
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (!m_limited)
            return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool IsSet() const { return m_set; }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = SIG_DFL;
    bool m_limited = false;
    bool m_set = false;
};
