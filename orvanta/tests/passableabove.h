#pragma once
// Every folder above a path that this process owns and others may not pass through is made
// passable while the object lives, so that another user reaches the folders of a test (with
// this process's groups, which it keeps when it acts as that user).

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <utility>
#include <vector>

class PassableAbove {
public:
    explicit PassableAbove(const QString& path) {
        for (QDir dir(QFileInfo(path).absolutePath()); !dir.isRoot(); dir.cdUp()) {
            struct stat info {};
            const QByteArray name = QFile::encodeName(dir.absolutePath());
            if (stat(name.constData(), &info) == 0 && info.st_uid == geteuid() &&
                (info.st_mode & (S_IXGRP | S_IXOTH)) != (S_IXGRP | S_IXOTH) &&
                chmod(name.constData(), info.st_mode | S_IXGRP | S_IXOTH) == 0)
                m_changed.push_back({name, mode_t(info.st_mode & 07777)});
        }
    }
    ~PassableAbove() {
        for (const auto& [name, mode] : m_changed) chmod(name.constData(), mode);
    }
    PassableAbove(const PassableAbove&) = delete;
    PassableAbove& operator=(const PassableAbove&) = delete;

private:
    std::vector<std::pair<QByteArray, mode_t>> m_changed;
};

