// The monitor's two saves as a user makes them: the memory log from the window's menu and a
// camera picture from the viewer's save button, each through the platform's save dialog with
// the name typed. A plain save writes the file; one that fails midway keeps the old file byte
// for byte and names the system's cause, as does one onto a read-only file system; a link to
// a named pipe is refused and stays as it was; and both dialogs open in the user's Documents
// folder, else in the home folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "orvanta/configfile/tests/filedialogdriver.h"
#include "orvanta/monitor/showpicturesdlg.h"
#include "orvanta/monitor/tests/monitorfixture.h"
#include "orvanta/tests/boxpicture.h"
#include "orvanta/tests/filesizelimit.h"
#include "orvanta/tests/readonlyfolder.h"
#include "orvanta/tests/scopedenvironment.h"
#include "testing/fifowatchdog.h"

namespace {

using namespace monitortest;

enum class Saved { kMemoryLog, kPicture };

const char* NameOf(Saved saved) {
    return saved == Saved::kMemoryLog ? "memory_log" : "picture";
}

void PrintTo(Saved saved, std::ostream* out) {
    *out << NameOf(saved);
}

bool IsFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

class MonitorSaves : public MonitorWindowTest {
protected:
    void SetUp() override {
        MonitorWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(source.isValid());
        picture = source.filePath(QStringLiteral("~MIVO_temp.jpg"));
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        ASSERT_TRUE(image.save(picture, "JPEG", 90));
    }

    // Saves the memory log or the picture from its window; answer arms what the save dialog
    // is given. The save runs under the file-size limit when there is one. Returns the bytes
    // the file is to hold; window becomes the window that saved.
    QByteArray Save(Saved saved, const std::function<void()>& answer, rlim_t limit) {
        return saved == Saved::kMemoryLog ? SaveMemoryLog(answer, limit)
                                          : SavePicture(answer, limit);
    }

    QByteArray SaveMemoryLog(const std::function<void()>& answer, rlim_t limit) {
        QByteArray expected;
        RunMonitor([&](CMonitorDlg& m) {
            window = &m;
            for (int i = 0; i < 40; ++i)
                m.AddLogLine(QStringLiteral("01.02.2024  10:%1:00 - record %2").arg(i).arg(i), 1,
                             FALSE);
            ASSERT_TRUE(WaitFor([&] { return m.LogList().GetCount() == 40; }));
            for (int i = 0; i < m.LogList().GetCount(); ++i) {
                const LOG_LINE* line = m.GetLogLines().Line(m.LogList().GetItemData(i));
                expected += (line->time + QStringLiteral(" : ") + line->text).toLatin1() + "\r\n";
            }
            answer();
            WhenShown([] { return FindShown<QMenu>(); },
                      [limit](QWidget* w) {
                          auto* menu = static_cast<QMenu*>(w);
                          ASSERT_EQ(menu->actions().size(), 1);
                          {
                              const FileSizeLimit limited(limit);
                              EXPECT_TRUE(limited.IsSet());
                              menu->actions()[0]->trigger();
                          }
                          menu->close();
                      });
            // The window's menu, below the list.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(100, 560),
                                   m.mapToGlobal(QPoint(100, 560)));
            QCoreApplication::sendEvent(&m, &menu);
        });
        return expected;
    }

    QByteArray SavePicture(const std::function<void()>& answer, rlim_t limit) {
        CShowPicruresDlg viewer(nullptr);
        window = &viewer;
        viewer.m_nZone = 3;
        viewer.m_nPictureCount = 1;
        viewer.m_strFileFormat = picture;
        viewer.m_bNumberedFiles = false;
        viewer.m_nPictureWidth = 320;
        viewer.m_nPictureHeight = 240;
        WhenShown([&]() -> QWidget* { return viewer.isVisible() ? &viewer : nullptr; },
                  [&](QWidget*) {
                      answer();
                      const CRect save = viewer.GetButtonRect(0);
                      {
                          const FileSizeLimit limited(limit);
                          EXPECT_TRUE(limited.IsSet());
                          QTest::mouseClick(&viewer, Qt::LeftButton, {},
                                            QPoint(save.left + 10, save.top + 10));
                          // The click posts the button's command.
                          QCoreApplication::sendPostedEvents();
                      }
                      viewer.EndDialog(IDCANCEL);
                  });
        viewer.DoModal();
        return FileBytes(picture);
    }

    QTemporaryDir folder;  // where the saves go
    QTemporaryDir source;  // the viewer's picture file
    QString picture;
    QWidget* window = nullptr;
};

enum class Outcome { kWritten, kFault, kRefused };

struct SaveCase {
    const char* name;
    // Makes what the save goes onto in the folder; returns the path typed.
    std::function<QString(const QTemporaryDir&)> make;
    bool exists;   // the dialog asks whether it is to be replaced
    rlim_t limit;  // file-size limit while the save runs; 0: none
    Outcome outcome;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

QString WithContent(const QTemporaryDir& folder, const QByteArray& content) {
    const QString path = folder.filePath(QStringLiteral("old.file"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() ? path
                                                                                    : QString();
}

QString LinkToPipe(const QTemporaryDir& folder) {
    const QString fifo = folder.filePath(QStringLiteral("thefifo"));
    const QString link = folder.filePath(QStringLiteral("fifo.file"));
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0 || !QFile::link(fifo, link))
        return {};
    return link;
}

const SaveCase kSaveCases[] = {
    {"new_file", [](const QTemporaryDir& f) { return f.filePath(QStringLiteral("new.file")); },
     false, 0, Outcome::kWritten},
    {"over_an_old_file",
     [](const QTemporaryDir& f) { return WithContent(f, QByteArray(50000, 'o')); }, true, 0,
     Outcome::kWritten},
    // A disk that fills up: the write fails after 64 bytes.
    {"full_disk", [](const QTemporaryDir& f) { return WithContent(f, "the old content\r\n"); },
     true, 64, Outcome::kFault},
    {"link_to_pipe", LinkToPipe, true, 0, Outcome::kRefused},
};

class MonitorSave : public MonitorSaves,
                    public ::testing::WithParamInterface<std::tuple<Saved, SaveCase>> {};

TEST_P(MonitorSave, WritesTheFileOrKeepsTheOldOneAndSaysWhy) {
    const Saved saved = std::get<0>(GetParam());
    const SaveCase& c = std::get<1>(GetParam());
    const QString path = c.make(folder);
    ASSERT_FALSE(path.isEmpty());
    const QByteArray old = c.outcome == Outcome::kRefused ? QByteArray() : FileBytes(path);
    QStringList entries = Entries(folder.path());
    const QString name = QStringLiteral("monitor_save_%1_%2")
                             .arg(QLatin1String(NameOf(saved)), QLatin1String(c.name));

    testfifo::FifoWatchdog watchdog(QFile::encodeName(path).toStdString());
    bool seen = false;
    const QByteArray expected = Save(
        saved,
        [&] {
            TypeIntoNextFileDialog(path, c.limit ? QString() : name + QStringLiteral("_dialog"),
                                   c.exists, &seen);
        },
        c.limit);
    EXPECT_FALSE(watchdog.Stop()) << "the save waited on the pipe";
    EXPECT_TRUE(seen);
    ASSERT_GT(expected.size(), qsizetype(c.limit));

    if (c.outcome == Outcome::kWritten) {
        EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text.toStdString();
        EXPECT_TRUE(FileBytes(path) == expected)
            << "a file of " << FileBytes(path).size() << " bytes for " << expected.size();
        if (!c.exists)
            entries.append(QFileInfo(path).fileName());
        entries.sort();
    } else {
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.Boxes()[0];
        // The file and the cause: the system's of a failed write, or that it is no file.
        EXPECT_EQ(box.text.toStdString(), QStringLiteral("Cannot create file\n%1!\r\n%2\r\n")
                                              .arg(path, c.outcome == Outcome::kFault
                                                             ? QStringLiteral("File too large")
                                                             : QStringLiteral("Not a regular file"))
                                              .toStdString());
        EXPECT_EQ(box.caption, QStringLiteral("Error!"));
        EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
        EXPECT_EQ(box.owner, window);
        SaveBoxPicture(box, name + QStringLiteral("_box"));
    }
    if (c.outcome == Outcome::kFault) {
        EXPECT_TRUE(FileBytes(path) == old) << "the old file was changed";
    }
    if (c.outcome == Outcome::kRefused) {
        EXPECT_TRUE(IsFifo(folder.filePath(QStringLiteral("thefifo"))));
        EXPECT_EQ(QFile::symLinkTarget(path), folder.filePath(QStringLiteral("thefifo")));
    }
    // Nothing is left beside the file.
    EXPECT_EQ(Entries(folder.path()), entries);
}

INSTANTIATE_TEST_SUITE_P(, MonitorSave,
                         ::testing::Combine(::testing::Values(Saved::kMemoryLog, Saved::kPicture),
                                            ::testing::ValuesIn(kSaveCases)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

class MonitorSaveReadOnly : public MonitorSaves,
                            public ::testing::WithParamInterface<std::tuple<Saved, bool>> {};

// A save onto a read-only file system, as a new file or over an old one there: the box names
// the system's cause, and the old file stays as it was.
TEST_P(MonitorSaveReadOnly, NamesTheCauseAndKeepsTheOldFile) {
    const Saved saved = std::get<0>(GetParam());
    const bool overOld = std::get<1>(GetParam());
    const QByteArray old = "the old content\r\n";
    const ReadOnlyFolder readOnly(folder.path(), QStringLiteral("old.txt"), old);
    SKIP_WITHOUT_READ_ONLY_FOLDER(readOnly);
    const QString path =
        overOld ? readOnly.OldFile() : QDir(readOnly.Path()).filePath(QStringLiteral("new.txt"));
    const QByteArray before = overOld ? FileBytes(path) : QByteArray();
    const QStringList entries = Entries(readOnly.Path());
    const QString name = QStringLiteral("monitor_save_%1_read_only_%2")
                             .arg(QLatin1String(NameOf(saved)),
                                  overOld ? QStringLiteral("old") : QStringLiteral("new"));
    bool seen = false;
    Save(saved, [&] { TypeIntoNextFileDialog(path, QString(), overOld, &seen); }, 0);
    EXPECT_TRUE(seen);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text.toStdString(),
              QStringLiteral("Cannot create file\n%1!\r\nRead-only file system\r\n")
                  .arg(path)
                  .toStdString());
    EXPECT_EQ(box.caption, QStringLiteral("Error!"));
    EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_EQ(box.owner, window);
    SaveBoxPicture(box, name + QStringLiteral("_box"));
    if (overOld) {
        if (readOnly.IsOwnFolder()) {
            EXPECT_EQ(before, old);
        }
        EXPECT_TRUE(FileBytes(path) == before) << "the old file was changed";
    }
    EXPECT_EQ(Entries(readOnly.Path()), entries);
}

INSTANTIATE_TEST_SUITE_P(, MonitorSaveReadOnly,
                         ::testing::Combine(::testing::Values(Saved::kMemoryLog, Saved::kPicture),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_over_an_old_file" : "_new_file");
                         });

class MonitorSaveFolder : public MonitorSaves,
                          public ::testing::WithParamInterface<std::tuple<Saved, bool>> {};

// The program's own folder is read-only once installed: the dialogs open where the
// configuration file dialogs open.
TEST_P(MonitorSaveFolder, IsDocumentsOrElseTheHomeFolder) {
    const Saved saved = std::get<0>(GetParam());
    const bool documents = std::get<1>(GetParam());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A configuration folder of the home's own, without a user-folder list that could move
    // Documents elsewhere.
    const QString config = home.filePath(QStringLiteral(".config"));
    ASSERT_TRUE(QDir().mkpath(config));
    if (documents) {
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    }
    const QString expected =
        QDir(documents ? home.filePath(QStringLiteral("Documents")) : home.path()).canonicalPath();
    const ScopedEnvironment homeVariable("HOME", home.path());
    const ScopedEnvironment configVariable("XDG_CONFIG_HOME", config);

    QString shown;
    Save(
        saved,
        [&] {
            WhenShown([] { return FindShown<QFileDialog>(); },
                      [&](QWidget* w) {
                          auto* dialog = static_cast<QFileDialog*>(w);
                          shown = dialog->directory().canonicalPath();
                          SavePictureWithCaption(dialog,
                                                 QStringLiteral("monitor_save_%1_start_%2")
                                                     .arg(QLatin1String(NameOf(saved)),
                                                          documents ? QStringLiteral("documents")
                                                                    : QStringLiteral("home")));
                          QTest::keyClick(dialog, Qt::Key_Escape);
                      });
        },
        0);
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Entries(expected),
              documents ? QStringList() : QStringList{QStringLiteral(".config")});
}

INSTANTIATE_TEST_SUITE_P(, MonitorSaveFolder,
                         ::testing::Combine(::testing::Values(Saved::kMemoryLog, Saved::kPicture),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_documents" : "_no_documents");
                         });

}  // namespace
