#pragma once
// Sets (or unsets) an environment variable while the object lives, and puts back what was
// there before.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, QFile::encodeName(value));
    }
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

// Unsets an environment variable while the object lives (a program started without it).
class UnsetEnvironment {
public:
    explicit UnsetEnvironment(const char* name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qunsetenv(name);
    }
    ~UnsetEnvironment() {
        if (m_had)
            qputenv(m_name, m_old);
    }
    UnsetEnvironment(const UnsetEnvironment&) = delete;
    UnsetEnvironment& operator=(const UnsetEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
