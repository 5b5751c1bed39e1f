#pragma once
// A program started by a test as a process of its own (the program's binary, or this test
// program in a role): its standard output and error read through pipes, its end waited for
// with its wait status. A program still running when the object goes is killed.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ProgramProcess {
public:
    // Variables set (or, with no value, unset) for the program over the test's environment.
    using Environment = std::vector<std::pair<QByteArray, std::optional<QByteArray>>>;

    ProgramProcess(const QString& program, const QStringList& arguments,
                   const Environment& environment = {});
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Waits until the program wrote a line beginning with prefix on its standard output; the
    // line (without its newline) in line. False at its end or after milliseconds.
    bool WaitForLine(const QByteArray& prefix, QByteArray* line, int milliseconds);
    // Waits for its end, reading what it writes meanwhile; its wait status, or -1 when it did
    // not end within milliseconds.
    int WaitForExit(int milliseconds);
    const QByteArray& Output() const { return m_output; }
    const QByteArray& Errors() const { return m_errors; }

private:
    // Reads what came on either pipe; false when neither has anything more before deadline.
    bool ReadMore(qint64 deadline);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    QByteArray m_output;
    QByteArray m_errors;
};

// This test program, started in the role (TestRole in testsupport.h) on this process's
// folders, with the environment added.
std::unique_ptr<ProgramProcess> StartInRole(const char* role,
                                            const ProgramProcess::Environment& environment = {});

// What a wait status says: "exit status 1", "signal 15".
std::string DescribeWaitStatus(int status);
