#pragma once
// Sets an environment variable while the object lives, or unsets it (a program started without
// it), and puts back what was there before.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <optional>

class ScopedEnvironment {
public:
    // No value unsets the variable.
    ScopedEnvironment(const char* name, const std::optional<QString>& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ScopedEnvironment(const char* name, const QString& value)
        : ScopedEnvironment(name, std::optional<QString>(value)) {}
    ~ScopedEnvironment() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
