#include "orvanta/tests/programprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <map>
#include <string>

extern char** environ;

ProgramProcess::ProgramProcess(const QString& program, const QStringList& arguments,
                               const Environment& environment) {
    std::map<QByteArray, QByteArray> variables;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            variables[entry.left(equals)] = entry.mid(equals + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<QByteArray> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + '=' + value);
    std::vector<char*> envp;
    for (QByteArray& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The test's own signal mask and dispositions are not the program's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t stops;
    sigemptyset(&stops);
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&stops, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stops);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    m_out = out[0];
    m_err = err[0];
}

ProgramProcess::~ProgramProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        close(m_out);
    if (m_err >= 0)
        close(m_err);
}

bool ProgramProcess::ReadMore(qint64 deadline) {
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    const qint64 left = deadline - QDeadlineTimer::current().deadline();
    if (left <= 0 || (fds[0].fd < 0 && fds[1].fd < 0))
        return false;
    if (poll(fds, 2, int(left)) <= 0)
        return false;
    bool read = false;
    for (pollfd& p : fds) {
        if (p.fd < 0 || p.revents == 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        if (n > 0) {
            (p.fd == m_out ? m_output : m_errors).append(buffer, n);
            read = true;
        } else {
            // Its end: the pipe is not looked at again.
            close(p.fd);
            (p.fd == m_out ? m_out : m_err) = -1;
            read = true;
        }
    }
    return read;
}

bool ProgramProcess::WaitForLine(const QByteArray& prefix, QByteArray* line, int milliseconds) {
    const qint64 deadline = QDeadlineTimer::current().deadline() + milliseconds;
    for (;;) {
        qsizetype start = 0;
        for (qsizetype end; (end = m_output.indexOf('\n', start)) >= 0; start = end + 1) {
            if (m_output.mid(start, end - start).startsWith(prefix)) {
                if (line)
                    *line = m_output.mid(start, end - start);
                return true;
            }
        }
        if (!ReadMore(deadline))
            return false;
    }
}

int ProgramProcess::WaitForExit(int milliseconds) {
    if (m_pid <= 0)
        return -1;
    const qint64 deadline = QDeadlineTimer::current().deadline() + milliseconds;
    // Its pipes close when it ends (and its children with it).
    while (ReadMore(deadline)) {
    }
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            return status;
        }
        if (ended < 0 || QDeadlineTimer::current().deadline() >= deadline)
            return -1;
        usleep(10000);
    }
}

std::unique_ptr<ProgramProcess> StartInRole(const char* role,
                                            const ProgramProcess::Environment& environment) {
    ProgramProcess::Environment variables = environment;
    variables.emplace_back("ORVANTA_TEST_ROLE", QByteArray(role));
    return std::make_unique<ProgramProcess>(QCoreApplication::applicationFilePath(),
                                            QStringList{}, variables);
}

std::string DescribeWaitStatus(int status) {
    if (status < 0)
        return "still running";
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}
