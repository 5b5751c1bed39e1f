// The profile, the single-instance lock, protected secrets, password hashes, images and whole
// files on a read-only file system.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "orvanta/platform/instancelock.h"
#include "orvanta/platform/profile.h"
#include "orvanta/platform/resources.h"
#include "orvanta/platform/secrets.h"
#include "orvanta/platform/wholefile.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/readonlyfolder.h"
#include "orvanta/tests/testsupport.h"

class Storage : public ProgramTest {};

TEST_F(Storage, ProfileKeepsValuesUnderTheCompanyAndSection) {
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position X"), -1), -1);
    WriteProfileInt(kProfileSection, QStringLiteral("Position X"), 120);
    WriteProfileString(kProfileSection, QStringLiteral("Phone number"), QStringLiteral("0123"));
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Position X"), -1), 120);
    EXPECT_EQ(GetProfileString(kProfileSection, QStringLiteral("Phone number")),
              QStringLiteral("0123"));
    const QSettings direct(QStringLiteral("Mivotech"), QStringLiteral("Orvanta"));
    EXPECT_EQ(direct.value(QStringLiteral("Settings/Position X")).toInt(), 120);
    EXPECT_EQ(ProfileFilePath(), direct.fileName()) << "the file the profile is read from";
    EXPECT_TRUE(ProfileHasEntry(kProfileSection, QStringLiteral("Phone number")));
    RemoveProfileEntry(kProfileSection, QStringLiteral("Phone number"));
    EXPECT_FALSE(ProfileHasEntry(kProfileSection, QStringLiteral("Phone number")));
}

TEST_F(Storage, ProfileIntegerThatIsNotANumberGivesTheDefault) {
    WriteProfileString(kProfileSection, QStringLiteral("Language"), QStringLiteral("Hebrew"));
    EXPECT_EQ(GetProfileInt(kProfileSection, QStringLiteral("Language"), 7), 7);
}

// The permission bits of a path (-1 when it does not exist).
int ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

TEST_F(Storage, ProfileAndItsFolderAreTheOwnersAlone) {
    const QString file = ProfileFilePath();
    const QString folder = QFileInfo(file).absolutePath();
    // A fresh profile is created private.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(WriteProfileString(kProfileSection, QStringLiteral("Description2"),
                                   QStringLiteral("hash")));
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_EQ(ModeOf(file), 0600);
    // One that an older version left readable to everyone is made private at the next write.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_TRUE(WriteProfileInt(kProfileSection, QStringLiteral("Last User"), 1));
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_EQ(ModeOf(file), 0600);
    EXPECT_EQ(GetProfileString(kProfileSection, QStringLiteral("Description2")),
              QStringLiteral("hash"));
}

TEST_F(Storage, AProfileThatCannotBeWrittenIsReported) {
    const QString file = ProfileFilePath();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file should be
    EXPECT_FALSE(WriteProfileString(kProfileSection, QStringLiteral("Phone number"),
                                    QStringLiteral("0123")));
    EXPECT_FALSE(WriteProfileInt(kProfileSection, QStringLiteral("Position X"), 5));
    ASSERT_TRUE(QDir(file).removeRecursively());
    EXPECT_TRUE(WriteProfileInt(kProfileSection, QStringLiteral("Position X"), 5));
}

// The folder of the profile or of the key file cannot be made, where a file stands in place of
// the company's folder: the write fails naming that folder and why, not the file it would hold.
TEST_F(Storage, AFolderThatCannotBeMadeIsNamedWithItsCause) {
    const struct {
        const char* name;
        QString file;
        std::function<QString()> write;  // empty once written, else the cause it gives
    } cases[] = {
        {"profile", ProfileFilePath(),
         [] {
             QString cause = QStringLiteral("no cause given");
             return WriteProfileInt(kProfileSection, QStringLiteral("Position X"), 5, &cause)
                        ? QString()
                        : cause;
         }},
        {"key", SecretKeyPath(),
         [] {
             QString cause = QStringLiteral("no cause given");
             return ProtectSecret("1234", &cause).isEmpty() ? cause : QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // .../Mivotech, the folder above the file's own for the key.
        QString company = QFileInfo(c.file).absolutePath();
        while (QFileInfo(company).fileName() != QLatin1String("Mivotech"))
            company = QFileInfo(company).absolutePath();
        ASSERT_TRUE(QDir(company).removeRecursively());
        {
            QFile blocker(company);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(c.write().toStdString(),
                  (company + QStringLiteral(": Not a directory")).toStdString());
        ASSERT_TRUE(QFile::remove(company));
        EXPECT_EQ(c.write().toStdString(), "") << "once the folder can be made";
    }
}

// Every save of the program (configuration files, the memory log, pictures, the key) names the
// cause; the old file stays.
TEST(WholeFiles, ASaveOntoAReadOnlyFileSystemNamesTheCause) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ReadOnlyFolder readOnly(folder.path(), QStringLiteral("old.txt"), "old\n");
    SKIP_WITHOUT_READ_ONLY_FOLDER(readOnly);
    const QByteArray before = FileBytes(readOnly.OldFile());
    for (const QString& path :
         {readOnly.OldFile(), QDir(readOnly.Path()).filePath(QStringLiteral("new.txt"))}) {
        QString error;
        EXPECT_EQ(WriteWholeFile(path, "new content", &error), FileResult::kFailed)
            << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("Read-only file system"));
    }
    EXPECT_EQ(FileBytes(readOnly.OldFile()), before);
    EXPECT_FALSE(QFile::exists(QDir(readOnly.Path()).filePath(QStringLiteral("new.txt"))));
}

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstEnds) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = home.filePath(QStringLiteral("Mivotech"));
    using Outcome = InstanceLock::Outcome;
    auto first = std::make_unique<InstanceLock>(folder);
    ASSERT_EQ(first->Acquire(), Outcome::kHeld);
    EXPECT_EQ(first->Acquire(), Outcome::kHeld);  // holding it already
    // Made for the lock, and its owner's alone.
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    InstanceLock second(folder);
    EXPECT_EQ(second.Acquire(), Outcome::kRunning);
    EXPECT_FALSE(second.IsHeld());
    first.reset();
    EXPECT_EQ(second.Acquire(), Outcome::kHeld);
    InstanceLock other(home.filePath(QStringLiteral("Other")));
    EXPECT_EQ(other.Acquire(), Outcome::kHeld);
    // The lock file is all it makes there, and its owner's alone.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Orvanta.lock")});
    ASSERT_EQ(stat(QFile::encodeName(InstanceLock::LockFilePath(folder)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Secrets, SealedSecretOpensAndTheKeyFileIsPrivate) {
    const QString a = ProtectSecret("1234");
    const QString b = ProtectSecret("1234");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);  // a fresh nonce each time
    EXPECT_FALSE(a.contains(QStringLiteral("1234")));
    EXPECT_EQ(UnprotectSecret(a).value_or("x"), QByteArray("1234"));
    EXPECT_EQ(UnprotectSecret(ProtectSecret("")).value_or("x"), QByteArray());
    const auto perms = QFile::permissions(SecretKeyPath());
    EXPECT_EQ(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                       QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// A key that did not reach the disk whole is not used: what it sealed could never be opened
// again. The next seal, with room on the disk, makes a key that works.
TEST(Secrets, AKeyThatCannotBeWrittenSealsNothing) {
    const QString key = SecretKeyPath();
    QFile::remove(key);
    {
        const FileSizeLimit limit(16);  // half the key
        ASSERT_TRUE(limit.IsSet());
        EXPECT_TRUE(ProtectSecret("1234").isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(key)) << QFileInfo(key).size() << " bytes of a key are left";
    const QString sealed = ProtectSecret("1234");
    EXPECT_EQ(UnprotectSecret(sealed).value_or("x"), QByteArray("1234"));
    EXPECT_EQ(QFileInfo(key).size(), 32);
}

TEST(Secrets, DamagedOrForeignTextDoesNotOpen) {
    QString sealed = ProtectSecret("secret");
    QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    raw[raw.size() - 1] = char(raw[raw.size() - 1] ^ 1);
    for (const QString& bad : {QString::fromLatin1(raw.toBase64()), QStringLiteral("not base64 !"),
                               QStringLiteral("AAAA"), QString()})
        EXPECT_FALSE(UnprotectSecret(bad).has_value()) << bad.toStdString();
}

TEST(PasswordHashes, VerifyExactlyAndAreSalted) {
    const QString hash = HashPassword(QStringLiteral("Secret7"));
    ASSERT_TRUE(IsPasswordHash(hash));
    EXPECT_NE(hash, HashPassword(QStringLiteral("Secret7")));
    EXPECT_TRUE(VerifyPassword(hash, QStringLiteral("Secret7")));
    for (const char* wrong : {"secret7", "Secret", "Secret77", ""})
        EXPECT_FALSE(VerifyPassword(hash, QString::fromLatin1(wrong))) << wrong;
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Secret7"), QStringLiteral("Secret7")));
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("Description1xyz")));
}

TEST(Resources, EveryImageHasItsSize) {
    struct Case {
        int first, last;
        QSize size;
    };
    const Case cases[] = {
        {100, 100, {780, 550}}, {101, 106, {64, 64}},   {110, 115, {64, 64}},  {116, 121, {42, 42}},
        {128, 129, {32, 32}},   {142, 142, {400, 320}}, {146, 146, {210, 25}},
    };
    for (const Case& c : cases)
        for (int n = c.first; n <= c.last; ++n) EXPECT_EQ(LoadResourceImage(n).size(), c.size) << n;
    EXPECT_TRUE(LoadResourceImage(107).isNull());
    EXPECT_TRUE(LoadResourceImage(-1).isNull());
    EXPECT_FALSE(LoadResourceIcon(128).isNull());
}

TEST(Resources, ThreeLooksOfAButtonDiffer) {
    const QImage off = LoadResourceImage(101), normal = LoadResourceImage(102),
                 hot = LoadResourceImage(103);
    EXPECT_NE(off, normal);
    EXPECT_NE(normal, hot);
}
