// The folder of the user's own for files the program keeps a while: made in the runtime folder
// only where that is the user's own private folder, else in the temporary folder; always a
// new folder of the user alone, which goes with what it holds, and which a later start's removal
// of what killed runs left passes over while it is in use.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "orvanta/platform/privatefolder.h"
#include "orvanta/tests/ownusernamespace.h"
#include "orvanta/tests/scopedenvironment.h"
#include "orvanta/tests/testsupport.h"

namespace {

TEST(PrivateFolderTest, IsMadeInTheRuntimeFolderOnlyWhereThatIsTheUsersOwn) {
    QTemporaryDir places;
    ASSERT_TRUE(places.isValid());
    const QString temporary = places.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const ScopedEnvironment tmpdir("TMPDIR", temporary);
    enum Runtime { kOwn, kUnset, kOpenToOthers, kLink, kOtherUsers };
    const struct Case {
        const char* name;
        Runtime runtime;
        bool inRuntime;
    } cases[] = {
        {"the user's own private runtime folder", kOwn, true},
        {"no runtime folder", kUnset, false},
        {"a runtime folder others may enter", kOpenToOthers, false},
        {"a link to a private folder", kLink, false},
        {"another user's runtime folder", kOtherUsers, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString runtime = places.filePath(QStringLiteral("run%1").arg(++n));
        const QByteArray name = QFile::encodeName(runtime);
        const ScopedEnvironment variable(
            "XDG_RUNTIME_DIR", c.runtime == kUnset ? std::nullopt : std::optional(runtime));
        if (c.runtime != kUnset) {
            if (c.runtime == kLink) {
                ASSERT_TRUE(QDir().mkpath(runtime + QStringLiteral("-target")));
                ASSERT_EQ(chmod(QFile::encodeName(runtime + QStringLiteral("-target")).constData(), 0700),
                          0);
                ASSERT_TRUE(QFile::link(runtime + QStringLiteral("-target"), runtime));
            } else {
                ASSERT_TRUE(QDir().mkpath(runtime));
                ASSERT_EQ(chmod(name.constData(), c.runtime == kOpenToOthers ? 0755 : 0700), 0);
            }
        }
        if (c.runtime == kOtherUsers && (geteuid() != 0 || kOwnUserNamespace.entered)) {
            NotMade(c.name, "only the superuser can give a folder another owner; its run makes it");
            continue;
        }
        if (c.runtime == kOtherUsers) {
            ASSERT_EQ(chown(name.constData(), 65534, 65534), 0);
        }
        QString kept;
        {
            PrivateFolder folder;
            QString cause;
            const QString path = folder.Path(&cause);
            ASSERT_FALSE(path.isEmpty()) << cause.toStdString();
            EXPECT_EQ(folder.Path(&cause), path) << "made once";
            ASSERT_TRUE(path.endsWith(QLatin1Char('/')));
            kept = QDir::cleanPath(path);
            EXPECT_EQ(QFileInfo(kept).absolutePath(), c.inRuntime ? runtime : temporary);
            struct stat info {};
            ASSERT_EQ(lstat(QFile::encodeName(kept).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_uid, geteuid());
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            QFile picture(path + QStringLiteral("~MIVO_temp.jpg"));
            ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(QFileInfo::exists(kept)) << "the folder goes with the object";
    }
}

TEST(PrivateFolderTest, AFolderThatCannotBeMadeSaysWhy) {
    QTemporaryDir places;
    ASSERT_TRUE(places.isValid());
    const QString file = places.filePath(QStringLiteral("file"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnvironment tmpdir("TMPDIR", file);
    PrivateFolder folder;
    QString cause;
    EXPECT_EQ(folder.Path(&cause), QString());
    EXPECT_EQ(cause.toStdString(), "Not a directory");
    EXPECT_EQ(PrivateFolder::Base(), file);
}

// A later start's removal of what killed runs left passes over a folder in use: its lock, held
// while the object lives, says so.
TEST(PrivateFolderTest, AFolderInUseOutlastsTheRemovalOfLeftovers) {
    PrivateFolder folder;
    QString cause;
    const QString path = folder.Path(&cause);
    ASSERT_FALSE(path.isEmpty()) << cause.toStdString();
    QFile picture(path + QStringLiteral("~MIVO_temp.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    PrivateFolder::RemoveLeftovers();
    EXPECT_TRUE(QFileInfo(picture.fileName()).isFile()) << "a folder in use was removed";
}

}  // namespace
