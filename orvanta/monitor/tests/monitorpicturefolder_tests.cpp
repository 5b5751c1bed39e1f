// Where the monitor's camera pictures go, on a machine of several users: into a folder of the
// user's own, so that what another user left in the shared temporary folder (the library's own
// default place) cannot keep this user's picture out of the viewer; and a picture that could not
// be written says so, naming the file and the cause, rather than calling it damaged.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorlinkfixture.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/scopedenvironment.h"
#include "paneldata/fields.h"

namespace monitorlink {
namespace {

namespace cf = paneldata::cfg;

constexpr int kCameraZone = 2;
constexpr size_t kPictureBytes = 3000;
const QString kPictureName = QStringLiteral("~MIVO_temp.jpg");

// Why the folder is not one of this user's alone (a folder, not a link, of the user, mode
// 700); empty when it is.
std::string NotOwnPrivate(const QString& folder) {
    struct stat info {};
    if (lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return "missing";
    if (!S_ISDIR(info.st_mode))
        return "not a folder";
    if (info.st_uid != geteuid())
        return "of user " + std::to_string(info.st_uid);
    if ((info.st_mode & 0777) != 0700)
        return "of mode " + std::to_string(info.st_mode & 0777);
    return {};
}

class MonitorPictureFolder : public MonitorLinkTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MonitorLinkTest::SetUp());
        ASSERT_TRUE(shared.isValid());
        // Open to every user, as /tmp is.
        ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        StartPanel();
        pictures->SetCamera(kCameraZone, panelsim::SmallJpeg(kPictureBytes), 700);
        SetPanelName(cf::zone_name + 16 * kCameraZone, "Gate cam");
        ConnectAsAdministrator();
    }
    // Clicks the camera's link in the camera panel; the request runs inside the click.
    void Request(CMonitorDlg& m) {
        ClickMonitorButton(m, kCameraRow);
        ASSERT_TRUE(ClickTipLink(m, "zgp2"));
    }

    QTemporaryDir shared;  // stands for the machine's shared temporary folder
};

// Another user fetched a picture before: what they left where the library's default puts a
// picture is theirs (here a folder, which no rename can replace, whoever makes it).
TEST_F(MonitorPictureFolder, AnotherUsersLeftoverInTheSharedFolderKeepsNoPictureOutOfTheViewer) {
    const QString leftover = shared.filePath(kPictureName);
    ASSERT_TRUE(QDir().mkpath(QDir(leftover).filePath(QStringLiteral("theirs"))));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(leftover).constData(), 65534, 65534), 0);
    }
    const ScopedEnvironment temporary("TMPDIR", shared.path());
    const QString ownRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const struct Case {
        const char* name;
        bool runtime;  // the user's own runtime folder, else none
    } cases[] = {
        {"with the user's own runtime folder", true},
        {"without a runtime folder (su, cron, a remote shell)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment runtime(
            "XDG_RUNTIME_DIR", c.runtime ? std::optional(ownRuntime) : std::nullopt);
        QString shown;
        std::string notOwn = "not looked at";
        InMonitor([&](CMonitorDlg& m) {
            WhenShown([] { return FindShown<CShowPicruresDlg>(); },
                      [&](QWidget* w) {
                          auto* viewer = static_cast<CShowPicruresDlg*>(w);
                          shown = viewer->m_strFileFormat;
                          notOwn = NotOwnPrivate(QFileInfo(shown).absolutePath());
                          EXPECT_FALSE(viewer->ShownPicture().isNull());
                          if (!c.runtime)
                              SavePicture(viewer, QStringLiteral("monitor_picture_own_folder"));
                          viewer->EndDialog(IDCANCEL);
                      });
            Request(m);
            EXPECT_TRUE(WaitFor([&] { return !shown.isEmpty(); }, 20000));
        });
        EXPECT_TRUE(boxes.Boxes().empty()) << BoxTexts();
        ASSERT_FALSE(shown.isEmpty()) << "no picture in the viewer";
        const QString folder = QFileInfo(shown).absolutePath();
        EXPECT_EQ(QFileInfo(shown).fileName(), kPictureName);
        EXPECT_EQ(notOwn, "") << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).absolutePath(), c.runtime ? ownRuntime : shared.path());
        // The picture's folder goes with the monitor.
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(leftover).filePath(QStringLiteral("theirs"))).isDir());
    }
}

// The picture does not fit what the system lets the program write (a full disk fails the same
// way), and no folder for the pictures can be made: each says which file or folder and why, and
// nothing is called damaged.
TEST_F(MonitorPictureFolder, APictureThatCannotBeWrittenNamesTheFileAndTheCause) {
    const QString notAFolder = shared.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct Case {
        const char* name;
        bool fileTooLarge;  // else no folder for the pictures can be made
    } cases[] = {
        {"a picture larger than the process may write", true},
        {"a temporary folder that is a file, without a runtime folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment runtime(
            "XDG_RUNTIME_DIR",
            c.fileTooLarge ? std::optional(qEnvironmentVariable("XDG_RUNTIME_DIR")) : std::nullopt);
        const ScopedEnvironment temporary(
            "TMPDIR", c.fileTooLarge ? qEnvironmentVariable("TMPDIR") : notAFolder);
        const size_t requests = pictures->RequestsReceived();
        const size_t before = boxes.Boxes().size();
        QString named;
        InMonitor([&](CMonitorDlg& m) {
            {
                const FileSizeLimit limit(c.fileTooLarge ? kPictureBytes / 2 : 0);
                ASSERT_TRUE(limit.IsSet());
                Request(m);
            }
            named = c.fileTooLarge ? m.GetPictureFolder() + kPictureName : notAFolder;
        });
        EXPECT_EQ(FindShown<CShowPicruresDlg>(), nullptr);
        ASSERT_EQ(boxes.Boxes().size(), before + 1) << BoxTexts();
        const MessageBoxRequest box = boxes.Boxes().back();
        EXPECT_EQ(box.text.toStdString(),
                  QStringLiteral("Cannot create file\n%1!\r\n%2\r\n")
                      .arg(named, c.fileTooLarge ? QStringLiteral("File too large")
                                                 : QStringLiteral("Not a directory"))
                      .toStdString());
        EXPECT_EQ(box.caption.toStdString(), "Error!");
        EXPECT_EQ(pictures->RequestsReceived(), requests + (c.fileTooLarge ? 1u : 0u));
        SaveBoxPicture(box, c.fileTooLarge ? QStringLiteral("monitor_picture_not_written")
                                           : QStringLiteral("monitor_picture_no_folder"));
    }
}

}  // namespace
}  // namespace monitorlink
